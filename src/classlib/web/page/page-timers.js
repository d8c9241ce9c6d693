// The page's timers: one interval a program timer, by its id; a period
// longer than the page's timers wait is waited out in pieces.
'use strict';

(function (P) {
  const timers = new Map();  // id: the page's timer

  function startTimer(id, ms) {
    stopTimer(id);
    const tick = () => P.tell('timer', id);
    if (ms <= 0x7fffffff) {
      timers.set(id, setInterval(tick, ms));
      return;
    }
    // Longer than the page's timers wait: in pieces, to the due time.
    let due = performance.now() + ms;
    const wait = () => {
      const left = due - performance.now();
      if (left <= 0) due += ms, tick();
      if (timers.has(id)) timers.set(id, setTimeout(wait, Math.min(Math.max(left, 0), 0x7fffffff)));
    };
    timers.set(id, setTimeout(wait, 0x7fffffff));
  }

  function stopTimer(id) {
    if (!timers.has(id)) return;
    clearTimeout(timers.get(id));
    timers.delete(id);
  }

  function stopAllTimers() {
    for (const id of [...timers.keys()]) stopTimer(id);
  }

  Object.assign(P, {startTimer, stopTimer, stopAllTimers});
})(VelmoraPage);
