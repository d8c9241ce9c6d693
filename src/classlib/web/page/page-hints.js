// The page's hints: a control's hint beside the pointer about 500 ms after
// it rests on the control, gone about 2500 ms later, or when it leaves.
'use strict';

(function (P) {
  const kHintDelayMs = 500;
  const kHintShownMs = 2500;

  P.hints = (function () {
    let element = null, target = null, showTimer = 0, hideTimer = 0, x = 0, y = 0;
    function clear() {
      clearTimeout(showTimer), clearTimeout(hideTimer);
      showTimer = hideTimer = 0;
      if (element) element.remove(), element = null;
    }
    function show(text) {
      element = P.el('div', 'hint', {role: 'tooltip'});
      element.textContent = text;
      document.body.append(element);
      // Below the pointer, and inside the page.
      const [w, h] = P.viewport();
      const r = element.getBoundingClientRect();
      element.style.left = Math.max(0, Math.min(x, w - r.width - 1)) + 'px';
      element.style.top = (y + 20 + r.height > h ? Math.max(0, y - r.height - 4) : y + 20) + 'px';
      hideTimer = setTimeout(clear, kHintShownMs);
    }
    return {
      attach(control, text) {
        control.addEventListener('mouseenter', (e) => {
          clear();
          target = control, x = e.clientX, y = e.clientY;
          showTimer = setTimeout(() => { showTimer = 0; show(text); }, kHintDelayMs);
        });
        control.addEventListener('mousemove', (e) => {
          if (showTimer) x = e.clientX, y = e.clientY;
        });
        control.addEventListener('mouseleave', () => this.leave(control));
        control.addEventListener('mousedown', () => this.leave(control));
      },
      leave(control) {
        if (target === control) clear(), target = null;
      },
      clear,
    };
  })();

})(VelmoraPage);
