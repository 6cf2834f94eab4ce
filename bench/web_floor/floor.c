// The floor of the web build's figures: the least an emscripten page can be, one rectangle
// drawn on a canvas once, then nothing.
#include <emscripten.h>

int main(void) {
    EM_ASM({
        var c = document.getElementById('floor');
        c.width = Math.round(c.clientWidth * devicePixelRatio);
        c.height = Math.round(c.clientHeight * devicePixelRatio);
        var g = c.getContext('2d', {alpha: false});
        g.fillStyle = '#1c1d33';
        g.fillRect(0, 0, c.width, c.height);
        g.fillStyle = '#f5c15a';
        g.fillRect(c.width / 4, c.height / 4, c.width / 2, c.height / 2);
        window.floorReadyAt = performance.now();
    });
    return 0;
}
