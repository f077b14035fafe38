// Start-up error messages: a modal box on the desktop, standard error without a display.
#pragma once

namespace platform {

enum class MessageIcon { Error, Warning };

// Shows a modal message box without an owner window. Without a display the caption and
// text go to standard error instead.
void showMessageBox(const char* caption, const char* text, MessageIcon icon);

}  // namespace platform
