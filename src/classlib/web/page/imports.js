// The web backend's calls into the page (../WebPage.h), linked into
// velmora.js: each turns the program's numbers, texts and memory into the
// page script's values and passes them on to it (velmora-page.js), which
// does the work. Nothing thrown there may unwind into the program.
mergeInto(LibraryManager.library, {
  $velmoraPage: function (name, args) {
    try {
      return VelmoraPage[name].apply(VelmoraPage, args);
    } catch (e) {
      console.error('velmora page: ' + name + ': ' + e);
      return 0;
    }
  },

  velmora_page_set_title__deps: ['$velmoraPage'],
  velmora_page_set_title: function (title) {
    velmoraPage('setTitle', [UTF8ToString(title)]);
  },
  velmora_page_pixels_per_inch__deps: ['$velmoraPage'],
  velmora_page_pixels_per_inch: function () {
    return Math.round(96 * velmoraPage('ratio', [])) | 0;
  },
  velmora_page_reset__deps: ['$velmoraPage'],
  velmora_page_reset: function () {
    velmoraPage('reset', []);
  },
  velmora_page_events_over__deps: ['$velmoraPage'],
  velmora_page_events_over: function () {
    velmoraPage('eventsOver', []);
  },

  velmora_page_create_form__deps: ['$velmoraPage'],
  velmora_page_create_form: function (form, caption, left, top, width, height, border,
                                      captionHeight, color, fontPx, textColor, icon) {
    velmoraPage('createForm', [form, UTF8ToString(caption), left, top, width, height, border,
                               captionHeight, color >>> 0, fontPx, textColor >>> 0, icon]);
  },
  velmora_page_create_control__deps: ['$velmoraPage'],
  velmora_page_create_control: function (control, form, kind, left, top, width, height, text, hint,
                                         wordWrap) {
    velmoraPage('createControl', [control, form, kind, left, top, width, height, UTF8ToString(text),
                                  UTF8ToString(hint), wordWrap !== 0]);
  },
  velmora_page_destroy__deps: ['$velmoraPage'],
  velmora_page_destroy: function (id) {
    velmoraPage('destroy', [id]);
  },
  velmora_page_set_tab_order__deps: ['$velmoraPage'],
  velmora_page_set_tab_order: function (form, controls, count) {
    var ids = [];
    for (var i = 0; i < count; i++) ids.push(HEAP32[(controls >> 2) + i]);
    velmoraPage('setTabOrder', [form, ids]);
  },
  velmora_page_show_form__deps: ['$velmoraPage'],
  velmora_page_show_form: function (form, state) {
    velmoraPage('showForm', [form, state]);
  },
  velmora_page_set_show_state__deps: ['$velmoraPage'],
  velmora_page_set_show_state: function (form, state) {
    velmoraPage('setShowState', [form, state]);
  },
  velmora_page_client_width__deps: ['$velmoraPage'],
  velmora_page_client_width: function (form) {
    return velmoraPage('clientSize', [form])[0] | 0;
  },
  velmora_page_client_height__deps: ['$velmoraPage'],
  velmora_page_client_height: function (form) {
    return velmoraPage('clientSize', [form])[1] | 0;
  },
  velmora_page_text_length__deps: ['$velmoraPage'],
  velmora_page_text_length: function (id) {
    return lengthBytesUTF8(String(velmoraPage('text', [id])));
  },
  velmora_page_copy_text__deps: ['$velmoraPage'],
  velmora_page_copy_text: function (id, out, capacity) {
    return stringToUTF8(String(velmoraPage('text', [id])), out, capacity);
  },
  // A text with its length: a NUL inside it is a character like any other.
  velmora_page_set_text__deps: ['$velmoraPage'],
  velmora_page_set_text: function (id, text, bytes) {
    velmoraPage('setText', [id, new TextDecoder().decode(HEAPU8.subarray(text, text + bytes))]);
  },
  velmora_page_set_visible__deps: ['$velmoraPage'],
  velmora_page_set_visible: function (id, visible) {
    velmoraPage('setVisible', [id, visible !== 0]);
  },
  velmora_page_set_enabled__deps: ['$velmoraPage'],
  velmora_page_set_enabled: function (id, enabled) {
    velmoraPage('setEnabled', [id, enabled !== 0]);
  },
  velmora_page_focused__deps: ['$velmoraPage'],
  velmora_page_focused: function () {
    return velmoraPage('focused', []) | 0;
  },
  velmora_page_focus__deps: ['$velmoraPage'],
  velmora_page_focus: function (id) {
    velmoraPage('focus', [id]);
  },

  velmora_page_put_pixels__deps: ['$velmoraPage'],
  // Called after every event that drew: the rectangles are read where they
  // lie in the program's memory, and the call goes straight to the page,
  // with no array made for it (a tick of a few dots costs little else).
  velmora_page_put_pixels: function (form, rgba, width, height, rects, count) {
    try {
      VelmoraPage.putPixels(form, HEAPU8.buffer, rgba, width, height, HEAP32, rects >> 2, count);
    } catch (e) {
      console.error('velmora page: putPixels: ' + e);
    }
  },

  velmora_page_start_timer__deps: ['$velmoraPage'],
  velmora_page_start_timer: function (timer, milliseconds) {
    velmoraPage('startTimer', [timer, milliseconds]);
  },
  velmora_page_stop_timer__deps: ['$velmoraPage'],
  velmora_page_stop_timer: function (timer) {
    velmoraPage('stopTimer', [timer]);
  },

  velmora_page_open_box__deps: ['$velmoraPage'],
  velmora_page_open_box: function (box, caption, text, icon, buttons) {
    velmoraPage('openBox', [box, UTF8ToString(caption), UTF8ToString(text), icon, buttons]);
  },

  velmora_page_beep__deps: ['$velmoraPage'],
  velmora_page_beep: function (sound) {
    velmoraPage('beep', [sound]);
  },
});
