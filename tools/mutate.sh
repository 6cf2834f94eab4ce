#!/usr/bin/env bash
# Breaks each promise of docs/reliability.md on purpose, one at a time, in a scratch copy of the
# tree, and runs the tests that promise names: a break they do not catch is a promise without a
# test. Each break is a text of one file changed (the mechanism removed or turned off); the copy
# is built incrementally in one build folder (ccache), and only the named tests run.
#
#   tools/mutate.sh                 every break
#   MUTATE_ONLY=REGEX tools/mutate.sh   the breaks whose names match
#   MUTATE_DIR=DIR (default build-mutate), JOBS=N, MUTATE_WEB=0 (skip the browser's breaks)
#
# Prints one line per break and a summary, writes the same to DIR/report.txt, and exits 1 when
# a break is not caught, does not apply or does not build (the table is then out of date).
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export MUTATE_ROOT="$root"
export MUTATE_DIR="${MUTATE_DIR:-$root/build-mutate}"
export JOBS="${JOBS:-4}"
export CMAKE_CXX_COMPILER_LAUNCHER="${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$root")}"
exec python3 - "$@" <<'PYTHON'
import os, re, shutil, subprocess, sys, time

ROOT = os.environ["MUTATE_ROOT"]
SCRATCH = os.environ["MUTATE_DIR"]
TREE = os.path.join(SCRATCH, "tree")
BUILD = os.path.join(TREE, "build")
JOBS = os.environ["JOBS"]
ONLY = os.environ.get("MUTATE_ONLY", "")
WEB = os.environ.get("MUTATE_WEB", "1") != "0"

# Not here, because no test can tell them from the code as it is (docs/reliability.md says why):
# the backup rule "only the newest state becomes prefs.bak" (a valid prefs.dat older than
# prefs.bak is set aside at load, so prefs.dat at a save is always the newest state or absent),
# a new generation for every failed attempt (a save moves prefs.dat to prefs.bak before it puts
# its own file there, so the tie rule, prefs.dat on equal generations, already picks the newer),
# and refusing a reply by its announced length (the cap holds while the body is read).
#
# name, file, text as it stands, text of the break, tests: a GoogleTest filter of
# mothlight_tests, "web:PATTERN" (a browser test of tests/web/saves.test.mjs by name) or
# "ctest:REGEX" (the CTest tests matching it).
BREAKS = [
    # Promise 1: atomic, durable saves.
    ("fdatasync of prefs.tmp", "src/engine/prefs/pref_store.cpp",
     "if (ops_.fdatasync(fd) != 0) {", "if (false) {",
     "PrefFaults.*:PowerCut.*"),
    ("fsync of the folder", "src/engine/prefs/pref_store.cpp",
     "if (ops_.fsync(dir) != 0) {", "if (false) {",
     "PrefFaults.*:PowerCut.*"),
    ("the newest valid copy wins", "src/engine/prefs/pref_store.cpp",
     "bak.file.generation > dat.file.generation)) chosen = &bak;",
     "bak.file.generation < dat.file.generation)) chosen = &bak;",
     "PrefLoad.*:PrefHostile.*"),
    ("the checksum is checked", "src/engine/prefs/pref_format.cpp",
     "    if (stored != Crc32(body)) {\n        error = \"checksum mismatch\";",
     "    if (false) {\n        error = \"checksum mismatch\";",
     "PrefFormat.*:Corruption.*"),
    ("a damaged file is set aside, not removed", "src/engine/prefs/pref_store.cpp",
     "if (ops_.renameNoReplace(from, PathOf(name.c_str())) == 0) {",
     "if (ops_.unlink(from) == 0) {",
     "PrefLoad.*:Corruption.*:PrefHostile.*"),
    ("set-aside renames never replace", "src/engine/prefs/file_ops.cpp",
     "AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;",
     "AT_FDCWD, to.c_str(), 0) == 0) return 0;",
     "PrefLoad.*:PrefHostile.*:Corruption.*:PrefFaults.*"),
    ("short and interrupted writes are looped (EINTR)", "src/engine/prefs/pref_store.cpp",
     "            if (errno == EINTR) continue;\n            return false;",
     "            return false;",
     "PrefFaults.*"),
    ("the close of prefs.tmp is checked", "src/engine/prefs/pref_store.cpp",
     "if (ops_.close(fd) != 0) return fail(errno, \"closing prefs.tmp\", true);",
     "ops_.close(fd);",
     "PrefFaults.*"),
    ("a newer format is never overwritten", "src/engine/prefs/pref_store.cpp",
     "version && *version > kPrefFormatVersion) {", "version && false) {",
     "PrefHostile.*:SaveNoticeTest.*"),
    ("the lock is exclusive (LOCK_EX)", "src/engine/prefs/folder_lock.cpp",
     "LOCK_EX | LOCK_NB", "LOCK_SH | LOCK_NB",
     "DataFolderLock.*:FolderLockEdges*"),
    ("the lock is not inherited (O_CLOEXEC)", "src/engine/prefs/folder_lock.cpp",
     "O_RDONLY | O_DIRECTORY | O_CLOEXEC", "O_RDONLY | O_DIRECTORY",
     "DataFolderLock.*:FolderLockEdges*"),
    ("the lock is let go after the last save", "src/app/host.cpp",
     "    prefs_.reset();\n    lock_.reset();", "    lock_.reset();\n    prefs_.reset();",
     "DataFolderLock.*:FolderLockEdges*"),
    # New in this round: restored copies, planted links, removed folders.
    ("a restored older prefs.dat is set aside", "src/engine/prefs/pref_store.cpp",
     "if (datValid && chosen == &bak && !savingDisabled_) {", "if (false) {",
     "PrefLoad.*:PrefHostile.*"),
    ("prefs.tmp is made anew, never through a link", "src/engine/prefs/pref_store.cpp",
     "O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;", "O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;",
     "PrefHostile.*:PrefFaults.*"),
    ("a link at prefs.dat or prefs.bak is moved aside", "src/engine/prefs/pref_store.cpp",
     "if (ops_.stat(PathOf(name), false, info) != 0 || !info.link) continue;",
     "continue;",
     "PrefHostile.*"),
    ("a removed or replaced folder is never saved into", "src/engine/prefs/pref_store.cpp",
     "    if (there && now.device == folderId_->device && now.inode == folderId_->inode) return true;",
     "    return true;",
     "PrefHostile.*:FolderLockEdges*"),
    ("the folder is held open so its inode is not reused", "src/engine/prefs/pref_store.cpp",
     "    folderFd_ = ops_.open(folder_.string(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);\n    if (FileInfo id; folderFd_ >= 0",
     "    if (FileInfo id; true",
     "PrefHostile.*:FolderLockEdges*"),
    # Promise 3: the notice.
    ("the notice shows after three failed saves", "src/game/core/save_notice.cpp",
     "prefs.ConsecutiveFailures() >= failuresToShow", "prefs.ConsecutiveFailures() > failuresToShow",
     "SaveNoticeTest.*"),
    # Promise 4: a consistent game at every kill.
    ("the key hole saves the lock and the key's use together", "src/game/items/key_hole.cpp",
     "    ItemManager::HideItem(keyName);\n    Settings::Save();\n}",
     "    Settings::Save();\n    ItemManager::HideItem(keyName);\n}",
     "KeyHoleOrder.*"),
    ("the key leaves the inventory only with the lock open", "src/game/items/key_hole.cpp",
     "    Settings::Set(hashkey, 1);\n    ItemManager::HideItem(keyName);\n    Settings::Save();",
     "    ItemManager::HideItem(keyName);\n    Settings::Save();\n    Settings::Set(hashkey, 1);\n    Settings::Save();",
     "KeyHoleOrder.*"),
    ("a stored view that opens nothing falls back to the start view", "src/game/views/frame_manager.cpp",
     "if (!anyOpen() && start != \"N\") {", "if (!anyOpen() && false) {",
     "ViewsTest.*"),
    # Promise 5: nothing read can crash or hang the game.
    ("lists and objects nest at most 128 levels", "src/engine/scene/scene_loader.cpp",
     "constexpr int kMaxNesting = 128;", "constexpr int kMaxNesting = 1 << 30;",
     "BadContent.*"),
    # Promise 6: replies are capped.
    ("a reply's text is capped", "src/engine/backend/sdl/curl_transport.cpp",
     "    if (job->body.size() + n > job->cap) {", "    if (false) {",
     "WebClientTest.*:Replies/HostileServerTest.*"),
    ("a picture reply is capped at 2 MiB", "src/engine/net/web_client.h",
     "kPictureCap = 2 * 1024 * 1024;", "kPictureCap = 1024 * 1024 * 1024;",
     "WebClientTest.*:Replies/HostileServerTest.*:Banner.*"),
    ("a picture over the banner's size is refused before decoding", "src/engine/render/png_decode.cpp",
     "        w > static_cast<uint32_t>(std::max(limit.width, 0)) ||\n        h > static_cast<uint32_t>(std::max(limit.height, 0))) {",
     "        false) {",
     "Banner.*:WebClientTest.*"),
    # Promise 7: content stays inside its folder and its size.
    ("a name outside the content folder is refused", "src/engine/platform/content_file.cpp",
     "            return \"the path \\\"\" + std::string(name) + \"\\\" leaves the content folder\";",
     "            break;",
     "BadContent.*"),
    ("every file read has its cap", "src/engine/platform/content_file.cpp",
     "    out.clear();\n    int fd = ::open(file.c_str(), O_RDONLY",
     "    out.clear();\n    maxBytes = static_cast<size_t>(-1);\n    int fd = ::open(file.c_str(), O_RDONLY",
     "BadContent.*"),
    # Output files.
    ("a screenshot to a full disk fails", "src/engine/platform/output_file.cpp",
     "        if (n <= 0) {\n            const int code", "        if (n <= 0) break;\n        if (false) {\n            const int code",
     "OutputFiles.*"),
    ("the PNG is checked as it is written", "src/engine/backend/sdl/scene_renderer.cpp",
     "    return WriteOutputFile(file, bytes, error);", "    IMG_SavePNG(surface, file.c_str());\n    return true;",
     "OutputFiles.*"),
    ("the headless game writes its screenshot", "src/app/desktop.cpp",
     "        if (!o.screenshot.empty() &&", "        if (false &&",
     "OutputFiles.*"),
    ("the map checks its file", "src/app/lint.cpp",
     "if (std::string error; !eng::WriteOutputFile(svg, f.str(), error)) {",
     "if (std::string error; (eng::WriteOutputFile(svg, f.str(), error), false)) {",
     "OutputFiles.*"),
    # Replays.
    ("a replay fails when a sound played has no file", "src/app/replay.cpp",
     "        if (!eng::ReadContentFile(content, clip, eng::FileCaps::kSound, bytes, why)) return false;",
     "        if (!eng::ReadContentFile(content, clip, eng::FileCaps::kSound, bytes, why)) return true;",
     "SoundFiles.*"),
    # The browser's saves.
    ("the browser's store keeps its two copies", "src/engine/prefs/key_value_files.cpp",
     "        if (int code = storage->Set(target, value); code != 0) return Fail(code);",
     "        if (replace) return 0;",
     "PrefsKeyValue.*"),
    ("browser saves go to IndexedDB, not localStorage", "src/engine/backend/web/page.js",
     "  function savesWrite(key, value) {\n    if (saves.local) {",
     "  function savesWrite(key, value) {\n    if (true) {",
     "web:killed"),
    ("one tab at a time", "src/engine/backend/web/page.js",
     "    if (!navigator.locks || !navigator.locks.request) {", "    if (true) {",
     "web:second tab"),
]


def run(cmd, cwd=None, timeout=None, env=None):
    p = subprocess.run(cmd, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                       timeout=timeout, env=env)
    return p.returncode, p.stdout


def sync_tree():
    """The tracked and new files of the working tree, copied where they differ."""
    _, out = run(["git", "ls-files", "-co", "--exclude-standard", "-z"], cwd=ROOT)
    for rel in filter(None, out.split("\0")):
        src, dst = os.path.join(ROOT, rel), os.path.join(TREE, rel)
        if not os.path.isfile(src) or os.path.islink(src):
            continue
        with open(src, "rb") as f:
            data = f.read()
        if os.path.exists(dst):
            with open(dst, "rb") as f:
                if f.read() == data:
                    continue
        os.makedirs(os.path.dirname(dst), exist_ok=True)
        shutil.copyfile(src, dst)
        shutil.copymode(src, dst)
    node_modules = os.path.join(ROOT, "tests", "web", "node_modules")
    link = os.path.join(TREE, "tests", "web", "node_modules")
    if os.path.isdir(node_modules) and not os.path.exists(link):
        os.symlink(node_modules, link)


def configure():
    if os.path.exists(os.path.join(BUILD, "CMakeCache.txt")):
        return True
    gen = ["-G", "Ninja"] if shutil.which("ninja") else []
    code, out = run(["cmake", "-S", TREE, "-B", BUILD, *gen, "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
                     "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG", "-DMOTHLIGHT_WERROR=ON"])
    if code != 0:
        print(out[-3000:])
    return code == 0


def build(web):
    code, out = run(["cmake", "--build", BUILD, "-j", JOBS])
    if code != 0:
        return False, out[-2000:]
    if web:
        code, out = run(["make", "--no-print-directory", "web", f"JOBS={JOBS}"], cwd=TREE)
        if code != 0:
            return False, out[-2000:]
    return True, ""


def tests_fail(tests):
    """True when the named tests fail (the break is caught)."""
    if tests.startswith("web:"):
        env = dict(os.environ, MOTHLIGHT=os.path.join(BUILD, "mothlight"),
                   BUILD_WEB=os.path.join(TREE, "build-web"), SAVE_KILLS="1")
        code, out = run(["node", "--test", "--test-concurrency=1",
                         "--test-name-pattern=" + tests[4:], "saves.test.mjs"],
                        cwd=os.path.join(TREE, "tests", "web"), timeout=600, env=env)
        return code != 0, out
    if tests.startswith("ctest:"):
        code, out = run(["ctest", "--test-dir", BUILD, "-R", tests[6:], "-j", JOBS], timeout=1800)
        return code != 0, out
    env = dict(os.environ, MOTHLIGHT_KILLS="50", MOTHLIGHT_CUTS="12")
    try:
        code, out = run([os.path.join(BUILD, "tests", "mothlight_tests"), "--gtest_filter=" + tests,
                         "--gtest_brief=1"], timeout=1800, env=env)
    except subprocess.TimeoutExpired:
        return True, "timed out"
    return code != 0, out


def main():
    os.makedirs(TREE, exist_ok=True)
    sync_tree()
    if not configure():
        print("mutate: the scratch tree does not configure")
        return 1
    chosen = [b for b in BREAKS if not ONLY or re.search(ONLY, b[0])]
    web = WEB and shutil.which("em++") and shutil.which("node") and \
        os.path.isdir(os.path.join(ROOT, "tests", "web", "node_modules"))
    lines, bad = [], 0

    def report(text):
        print(text, flush=True)
        lines.append(text)

    t0 = time.time()
    ok, why = build(web and any(b[4].startswith("web:") for b in chosen))
    if not ok:
        print("mutate: the unbroken tree does not build\n" + why)
        return 1
    # Unbroken, every named test passes: otherwise a failure would prove nothing.
    for tests in sorted({b[4] for b in chosen if web or not b[4].startswith("web:")}):
        failed, out = tests_fail(tests)
        if failed:
            print(f"mutate: the unbroken tree fails {tests}\n{out[-3000:]}")
            return 1
    report(f"baseline: built and every named test passes ({time.time() - t0:.0f} s)")

    for name, rel, old, new, tests in chosen:
        if tests.startswith("web:") and not web:
            report(f"SKIPPED     {name} ({tests}: no emscripten, node or browser driver)")
            continue
        path = os.path.join(TREE, rel)
        with open(path, encoding="utf-8") as f:
            pristine = f.read()
        if pristine.count(old) != 1:
            report(f"NOT APPLIED {name}: {rel} holds the text {pristine.count(old)} times")
            bad += 1
            continue
        t = time.time()
        with open(path, "w", encoding="utf-8") as f:
            f.write(pristine.replace(old, new))
        try:
            ok, why = build(tests.startswith("web:"))
            if not ok:
                report(f"NO BUILD    {name}\n{why}")
                bad += 1
                continue
            caught, out = tests_fail(tests)
            if caught:
                report(f"caught      {name} ({tests}, {time.time() - t:.0f} s)")
            else:
                report(f"NOT CAUGHT  {name} ({tests} all pass with the break)")
                bad += 1
        finally:
            with open(path, "w", encoding="utf-8") as f:
                f.write(pristine)
    caught = sum(1 for l in lines if l.startswith("caught"))
    report(f"mutate: {len(chosen)} breaks, {caught} caught, {bad} not caught or not applied, "
           f"{sum(1 for l in lines if l.startswith('SKIPPED'))} skipped "
           f"({time.time() - t0:.0f} s)")
    with open(os.path.join(SCRATCH, "report.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")
    return 1 if bad else 0


sys.exit(main())
PYTHON
