// The page's side of the web backend: what the backend asks the page to do
// (page/imports.js passes each call to the page's script), and what the page
// tells the backend (WebEvents.cpp). Numbers cross as ints: a window, a box
// or a timer is named by its id, and the page hands back nothing else.
#pragma once

#include <cstdint>

extern "C" {

// None of these throws: the page's script keeps whatever fails in it from
// the program (page/imports.js). So no call of them needs the exception
// handling that a call which could throw costs on the page.

// The application
void velmora_page_set_title(const char* title) noexcept;
// 96 x the page's device pixel ratio: the program's pixels are device pixels.
int velmora_page_pixels_per_inch() noexcept;
// The program's events are over: the page ends it once start-up has returned.
void velmora_page_events_over() noexcept;
// The platform is gone: its windows, boxes and timers leave the page.
void velmora_page_reset() noexcept;

// Windows: a form is drawn by the page with its frame and title bar; a
// control is one of the page's own elements on its form's client area.
// Places, sizes and fonts are in device pixels; the outer frame is border
// px a side and a title bar caption px high, in the page's CSS pixels.
void velmora_page_create_form(int form, const char* caption, int left, int top, int width,
                              int height, int border, int caption_height, std::uint32_t color,
                              int font_px, std::uint32_t text_color, int icon) noexcept;
void velmora_page_create_control(int control, int form, int kind, int left, int top, int width,
                                 int height, const char* text, const char* hint, int word_wrap) noexcept;
void velmora_page_destroy(int window) noexcept;
void velmora_page_set_tab_order(int form, const int* controls, int count) noexcept;
void velmora_page_show_form(int form, int state) noexcept;
void velmora_page_set_show_state(int form, int state) noexcept;
int velmora_page_client_width(int form) noexcept;
int velmora_page_client_height(int form) noexcept;
int velmora_page_text_length(int window) noexcept;  // in UTF-8 bytes
// Writes the text and a closing zero; answers the text's bytes written.
int velmora_page_copy_text(int window, char* out, int capacity) noexcept;
void velmora_page_set_text(int window, const char* text, int bytes) noexcept;  // NULs and all
void velmora_page_set_visible(int window, int visible) noexcept;
void velmora_page_set_enabled(int window, int enabled) noexcept;
int velmora_page_focused() noexcept;  // the window of ours with the focus, or 0
void velmora_page_focus(int window) noexcept;

// Puts rectangles of a form's RGBA client buffer (width by height pixels,
// row by row) on its client area: count of them, each four ints (left, top,
// width, height).
void velmora_page_put_pixels(int form, const void* rgba, int width, int height, const void* rects,
                             int count) noexcept;

// Timers: the page calls velmora_timer(timer) every period.
void velmora_page_start_timer(int timer, double milliseconds) noexcept;
void velmora_page_stop_timer(int timer) noexcept;

// A modal box; the page calls velmora_box_closed(box, button) when it closes.
void velmora_page_open_box(int box, const char* caption, const char* text, int icon, int buttons) noexcept;

void velmora_page_beep(int sound) noexcept;
}
