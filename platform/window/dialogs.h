// Modal dialogs of the window system: message and confirmation boxes, input boxes and
// the application's named dialogs (editor, print preview, export...). A headless process
// cannot ask anyone, so every dialog is answered by a replaceable handler; the default
// one answers as a user who cancels: OK to messages, No to confirmations, Cancel to the
// rest.
#pragma once

#include <functional>
#include <string>

namespace kiv {
class TPersistent;
}

namespace kiv::win {

enum TModalResult : int {
  mrNone = 0,
  mrOk = 1,
  mrCancel = 2,
  mrAbort = 3,
  mrRetry = 4,
  mrIgnore = 5,
  mrYes = 6,
  mrNo = 7
};

// SaveFile: a file-save dialog; Value holds the file name in and out, Filter the file types
// ("Text files (*.txt)|*.txt|..."), FilterIndex the chosen type (1-based) in and out.
enum class DialogKind { Information, Warning, Error, Confirmation, Input, Named, SaveFile };

struct DialogRequest {
  DialogKind Kind = DialogKind::Information;
  std::string Name;  // names the dialog of a Named request ("ChartEditor", "Help"...)
  std::string Caption;
  std::string Text;
  std::string Value;               // the edited value of an Input request, in and out
  TPersistent* Subject = nullptr;  // the object a named dialog works on, if any
  std::string Filter;              // a SaveFile request's file types
  int FilterIndex = 1;
  std::string DefaultExtension;  // added by a SaveFile dialog to a name without one
};

using DialogHandler = std::function<TModalResult(DialogRequest& request)>;

// Installs a handler for every later dialog; an empty one restores the default. Returns
// the handler that was installed before.
DialogHandler SetDialogHandler(DialogHandler handler);

TModalResult ShowDialog(DialogRequest& request);
void ShowMessage(const std::string& text, const std::string& caption = "");
// True when the answer is Yes.
bool Confirm(const std::string& text, const std::string& caption = "");
// True when the answer is OK; value holds the default text in and the entered text out.
bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value);

}  // namespace kiv::win
