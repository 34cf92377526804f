// Simple mail: one message with files attached, handed to a mail program the user configures.
// The system has no mail service of its own, so the program is a setting: a command given as
// separate arguments (for example `xdg-email --subject {subject} --attach {file}`), run directly
// and never through a shell. An argument that is exactly "{subject}", "{file}" or "{name}" is
// replaced by the subject, the attachment's full path or its name without folders (once per
// attachment, in order); nothing is substituted inside other arguments, so a file name can
// never become part of a command line.
#pragma once

#include <string>
#include <vector>

namespace kiv::mail {

struct Attachment {
  std::string Path;  // the file's full path
  std::string Name;  // the name the recipient sees
};

struct Message {
  std::string Subject;
  std::vector<Attachment> Attachments;
};

// The environment variable read when no command was set: the arguments separated by white space.
inline constexpr const char* MailCommandVariable = "KIVPLOT_MAIL_COMMAND";

// Sets the mail command for the process; an empty list goes back to the environment variable.
void SetMailCommand(std::vector<std::string> command);
// The command set, else the one of the environment variable; empty when there is none.
std::vector<std::string> MailCommand();

// Runs the mail command for the message and waits for it. Returns 0 when it succeeded, else its
// exit status (128 plus the signal's number when a signal ended it, 127 when it could not be
// started). Returns -1 without running anything when no command is set.
int SendMail(const Message& message);

}  // namespace kiv::mail
