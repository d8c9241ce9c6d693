// The program's window as it is stored, at 96 dots per inch: what the cases
// expect and what a driver needs to name the controls it finds.
export const FORM = { left: 192, top: 114, width: 169, height: 143, clientWidth: 161, clientHeight: 116 };
export const CAPTION = 'Velmora 1.0';

// In creation order, which is the tab order.
export const CONTROLS = [
  { name: 'Button1', kind: 'button', left: 80, top: 80, w: 73, h: 25, text: 'Пуск', hint: 'Запуск снега' },
  { name: 'Edit1', kind: 'entry', left: 8, top: 8, w: 145, h: 21, text: '', hint: 'Частота' },
  { name: 'Edit2', kind: 'entry', left: 8, top: 32, w: 145, h: 21, text: '', hint: 'Количество точек' },
  { name: 'BitBtn1', kind: 'button', left: 8, top: 80, w: 73, h: 25, text: 'Помощь', hint: 'Вспомогательные материалы' },
  { name: 'Edit3', kind: 'entry', left: 8, top: 56, w: 145, h: 21, text: '', hint: 'Частота звука' },
];
export const byName = Object.fromEntries(CONTROLS.map((c) => [c.name, c]));
export const ENTRIES = ['Edit1', 'Edit2', 'Edit3'];

export const HELP_CAPTION = 'Информация об авторе и его снежинках';
export const HELP_LINES = [
  '        Сейчас Вы увидите снежинки.',
  '        Эта программа написана командой Velmora.',
  '       Пишите мне на мыло velmora@example.org.',
  '               Удачи.',
];
export const errorText = (text) => `'${text}' is not a valid integer value.`;

// A stored length at scale (density / 96), rounded as the programs round.
export const scaled = (v, scale) => Math.round(v * scale);

// Control c's rectangle on the screen, for a client area at client.
export function controlRect(c, client, scale) {
  return { x: client.x + scaled(c.left, scale), y: client.y + scaled(c.top, scale),
           w: scaled(c.w, scale), h: scaled(c.h, scale) };
}

// The name of the control whose stored place at scale lies within 2 pixels of r.
export function nameAt(r, client, scale, kind) {
  const c = CONTROLS.find((k) => (!kind || k.kind === kind) && (() => {
    const s = controlRect(k, client, scale);
    return Math.abs(s.x - r.x) <= 2 && Math.abs(s.y - r.y) <= 2;
  })());
  return c ? c.name : null;
}
