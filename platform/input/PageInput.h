#pragma once
// The browser page's input (the browser build only): the page's pointer
// handlers (web/page.js) deliver the canvas's touches and mouse presses as
// fingers, one at a time, and its history and Escape handling the back key.
//
// SDL watches the canvas's mouse and touch events itself; Attach, called
// once SDL has made its window on the canvas, switches that off, so that a
// press never arrives twice (once from SDL, once from the page) and the
// page alone decides which pointer counts.
namespace eng::PageInput {

void Attach();

}  // namespace eng::PageInput
