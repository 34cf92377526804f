/*
 * Sends every dialog through one process-wide handler, a std::function kept in a function-local
 * static. With no handler installed, DefaultAnswer answers from the request's kind. ShowMessage,
 * Confirm and InputQuery build a request, show it and turn the answer into their result.
 */
#include "platform/window/dialogs.h"

#include <utility>

namespace kiv::win {

namespace {

// The request is read but never changed, so an Input request's Value comes back as it went in.
TModalResult DefaultAnswer(DialogRequest& request) {
  switch (request.Kind) {
    case DialogKind::Information:
    case DialogKind::Warning:
    case DialogKind::Error:
      return mrOk;
    case DialogKind::Confirmation:
      return mrNo;
    case DialogKind::Input:
    case DialogKind::Named:
    case DialogKind::SaveFile:
      return mrCancel;
  }
  // Reached only for a value outside the enumeration.
  return mrCancel;
}

DialogHandler& Handler() {
  static DialogHandler handler;
  return handler;
}

}  // namespace

// Returning the old handler lets a caller, such as a test, restore it afterwards.
DialogHandler SetDialogHandler(DialogHandler handler) { return std::exchange(Handler(), std::move(handler)); }

TModalResult ShowDialog(DialogRequest& request) {
  // A copy, so that a handler may replace itself while it runs.
  const DialogHandler handler = Handler();
  return handler ? handler(request) : DefaultAnswer(request);
}

void ShowMessage(const std::string& text, const std::string& caption) {
  DialogRequest r;
  r.Caption = caption;
  r.Text = text;
  // The answer is ignored; a message has nothing to decide.
  ShowDialog(r);
}

bool Confirm(const std::string& text, const std::string& caption) {
  DialogRequest r;
  r.Kind = DialogKind::Confirmation;
  r.Caption = caption;
  r.Text = text;
  return ShowDialog(r) == mrYes;
}

bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
  DialogRequest r;
  r.Kind = DialogKind::Input;
  r.Caption = caption;
  r.Text = prompt;
  r.Value = value;
  // value is written only on OK, so a cancelled or unanswered query keeps the caller's text.
  if (ShowDialog(r) != mrOk) return false;
  value = std::move(r.Value);
  return true;
}

}  // namespace kiv::win
