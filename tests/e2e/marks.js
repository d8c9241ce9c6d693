// The one list of cases that do not run on a target (skip) and of known
// failures (todo), each with its reason. A todo case still runs: while it
// fails its line says TODO, and once it passes its line is a FAIL that asks
// for the mark to go.
export const skip = {
  chromium: {
    'density-setting': 'a browser has no density setting of its own to spoil',
    launch: 'a page gets no request to start maximized or minimized',
    'display-depth': 'a browser renders at the depth it chooses',
    'no-window-manager': 'the page draws its own frame; there is no window manager to leave out',
    titles: 'a page has one title, read in the setup case',
    paste: 'a pasted text arrives whole as one event; X selections are the native program\'s',
    'forged-notices': 'Windows messages only',
    resources: 'the executable\'s resources only',
  },
  native: {
    frame: 'the window manager draws the frame',
    'forged-notices': 'Windows messages only',
    resources: 'the executable\'s resources only',
  },
  wine: {
    'density-setting': 'Wine reads LogPixels as a number',
    'display-depth': 'the Wine desktop runs at the depth of its Xvfb',
    'no-window-manager': 'Wine\'s desktop is the window manager',
    titles: 'X title properties are the native program\'s',
    paste: 'X selections are the native program\'s',
  },
};

export const todo = {
  wine: {
    'long-texts': 'Wine\'s message box grows with its text past the screen\'s edges, and an entry takes 30,000 characters at most',
    'close-box': 'a window that a box has disabled takes no click on its close box, by Windows\' rules',
    'start-failure': 'velmora.exe says nothing where a failed start-up can be read: only Wine\'s own diagnostic, hidden here, names the display',
  },
  chromium: {
    frame: 'the page draws a darker line outside the right and bottom borders, so the frame shows 170x144',
    'long-texts': 'the page keeps a box text on one line, cut at the box\'s right edge',
    density: 'the page sizes its canvas in CSS pixels: at a ratio of 1.5 or 2 a dot is a grey smudge',
    'close-keyboard': 'the page has no window menu and does not take Alt+F4',
    'start-failure': 'a page that cannot load stays blank with no exit status, or offers a start again that fails the same way',
  },
};
