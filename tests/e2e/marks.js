// The one list of cases that do not run on a target (skip) and of known
// failures (todo), each with its reason. A todo case still runs: while it
// fails its line says TODO, and once it passes its line is a FAIL that asks
// for the mark to go.
// What no page can have, in any browser engine.
const page = {
  'density-setting': 'a browser has no density setting of its own to spoil',
  launch: 'a page gets no request to start maximized or minimized',
  'display-depth': 'a browser renders at the depth it chooses',
  'no-window-manager': 'the page draws its own frame; there is no window manager to leave out',
  titles: 'a page has one title, read in the setup case',
  paste: 'a pasted text arrives whole as one event; X selections are the native program\'s',
  'forged-notices': 'Windows messages only',
  resources: 'the executable\'s resources only',
};

// The page's own ways, which a desktop program has no part in.
const desktop = {
  ratios: 'a desktop program takes its density at start, and the density case holds 96, 144 and 192 dpi; no zoom',
  'small-screen': 'the page\'s own screen sizes; a desktop window on a small screen is the window manager\'s',
  phone: 'a phone\'s browser only',
  'from-disk': 'a page opened from a file:// address; a desktop program is always started from disk',
  'nul-in-entry': 'the system\'s own text calls end a text at its first NUL, so none reaches an entry; only a page\'s paste carries one',
};

export const skip = {
  chromium: { ...page },
  firefox: {
    ...page,
    phone: 'Firefox on the desktop lays a page out at its window\'s width whatever its viewport meta says, and puppeteer cannot make it a phone over BiDi',
  },
  webkit: {
    ...page,
    density: 'WebKitGTK scales a screen by whole numbers only (GDK_SCALE): no ratio of 1.5; the ratios case runs 1, 2 and 3',
    phone: 'WebKitWebDriver has no phone to emulate: no viewport meta to honour, no touch screen',
    'small-screen': 'MiniBrowser keeps its window at least 447 CSS pixels wide: no screen of 320x480',
    're-arm': 'WebKitWebDriver\'s screenshots come about 300 ms apart and can show the frame before the last: a tick cannot be timed closer than the 330 ms that tell the old beat from a restarted one',
  },
  native: {
    ...desktop,
    frame: 'the window manager draws the frame',
    launch: 'an X desktop passes no request to start maximized or minimized',
    'forged-notices': 'Windows messages only',
    resources: 'the executable\'s resources only',
  },
  wine: {
    ...desktop,
    'close-box-with-box': 'Windows disables a window while its box is open, and a disabled window takes no click on its close box: the box is closed first',
    'density-setting': 'Wine reads LogPixels as a number',
    'display-depth': 'the Wine desktop runs at the depth of its Xvfb',
    'no-window-manager': 'Wine\'s desktop is the window manager',
    titles: 'X title properties are the native program\'s',
    paste: 'X selections are the native program\'s',
  },
};

// Known failures: what a target does not do yet, or a bound of its own that a case meets.
export const todo = {
  wine: {
    // Without the limit, Wine's edit takes a paste in a time that grows with
    // the square of its length (200,000 characters 12 s, 2 MB some twenty
    // minutes), and the program does nothing else meanwhile.
    'long-texts': 'an entry keeps the edit control\'s 30,000 characters, so the 2 MB text reaches the box cut',
  },
  chromium: {},
  firefox: {},
  webkit: {
    'long-texts': 'WebKit cuts the value of an input element to 524,288 characters: an entry of 2 MB is cut, and the box quotes what is left',
  },
};
