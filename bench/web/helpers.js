// The benchmark's helpers, run in its page (bench.html) over the program's
// calls: window.bench. Shared by bench.js (Chromium) and engines.js (every engine).
// Runs in the page: the benchmark's helpers over the program's calls.
export function helpers() {
  const canvas = document.querySelector('canvas.pixels');
  const context = canvas.getContext('2d', { alpha: false });
  Module.benchCanvas = canvas;
  Module.benchContext = context;
  // The benchmark's one timer; the page ticks it as it ticks any timer.
  const timer = 1;
  // Until the canvas holds what was drawn on it.
  const sync = () => context.getImageData(0, 0, 1, 1);
  const tick = (seed, count) => {
    Module._bench_next_tick(seed, count);
    Module._velmora_timer(timer);
  };
  // The next tick's, from the seed after the last tick's: the page's one call.
  const nextTick = () => Module._velmora_timer(timer);
  // A canvas given a new size forgets its fill colour: set again after every clear.
  const clear = () => {
    tick(0, -1);
    sync();
    context.fillStyle = '#ffffff';
  };

  const pixels = () => new Uint32Array(context.getImageData(0, 0, canvas.width, canvas.height).data.buffer);
  window.bench = {
    // The canvas takes the client area's size with the first pixels put on it.
    size: () => (clear(), [canvas.width, canvas.height, Module._bench_client_width(), Module._bench_client_height()]),
    // Milliseconds for k ticks of count dots each, seeds seed, seed+1, ...,
    // after one untimed tick of as many dots: a tick of a show that runs
    // follows a tick, not a canvas painted over in another colour. With
    // first, the first k ticks straight after the clear instead.
    canvasTicks(seed, count, k, first = false) {
      clear();
      if (!first) tick(seed - 1, count), sync();
      Module._bench_next_tick(seed, count);  // seeds seed, seed+1, ...
      let ms = 0;
      for (let i = 0; i < k; ++i) {
        const t0 = performance.now();
        nextTick();
        sync();
        ms += performance.now() - t0;
      }
      return ms;
    },
    // The same ticks as canvasTicks, timing the tick's loop alone (its clock
    // is read only here, not in the ticks timed whole).
    loopTicks(seed, count, k, first = false) {
      clear();
      if (!first) tick(seed - 1, count), sync();
      Module._bench_time_loops(1);
      Module._bench_next_tick(seed, count);
      let ms = 0;
      for (let i = 0; i < k; ++i) {
        nextTick();
        ms += Module._bench_last_loop_ms();
      }
      Module._bench_time_loops(0);
      sync();
      return ms;
    },
    perPixelTicks(seed, count, k) {
      clear();
      let ms = 0;
      for (let i = 0; i < k; ++i) {
        const t0 = performance.now();
        Module._bench_per_pixel(seed + i, count);
        sync();
        ms += performance.now() - t0;
      }
      return ms;
    },
    // Both ways from one seed on a black canvas: the same pixels, some white, nothing but black and white?
    compare(seed, count) {
      clear();
      Module._bench_per_pixel(seed, count);
      const expected = pixels().slice();
      clear();
      const ticks = Module._bench_ticks();
      tick(seed, count);
      const got = pixels();
      let differ = 0, white = 0, other = 0;
      for (let i = 0; i < got.length; ++i) {
        differ += got[i] !== expected[i];
        white += got[i] === 0xffffffff;
        other += got[i] !== 0xffffffff && got[i] !== 0xff000000;
      }
      return { differ, white, other, ticked: Module._bench_ticks() - ticks };
    },
    memory: () => ({ inUse: Module._bench_heap_in_use(), size: Module._bench_memory_size(), stored: Module._bench_heap_at_stored_size() }),
    isolated: () => crossOriginIsolated,
  };
}

