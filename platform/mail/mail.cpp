/*
 * Runs an external mail program for a message. The command comes from SetMailCommand, kept under a
 * mutex, or else from the environment variable split on whitespace. Its placeholders are filled
 * from the message, and the program is spawned through the PATH search and waited for. SendMail
 * returns -1 with no command, 127 when spawning or waiting fails, the exit status, or 128 plus the
 * signal number.
 */
#include "platform/mail/mail.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <sstream>

extern char** environ;

namespace kiv::mail {

namespace {

struct Setting {
  std::mutex lock;
  std::vector<std::string> command;
};

Setting& TheSetting() {
  static Setting s;
  return s;
}

// The program's arguments with the placeholders replaced; an attachment placeholder stands for
// every attachment in turn.
std::vector<std::string> Arguments(const std::vector<std::string>& command, const Message& message) {
  std::vector<std::string> args;
  for (const std::string& a : command) {
    // A placeholder matches only a whole argument; one inside a longer word is passed unchanged.
    if (a == "{subject}") {
      args.push_back(message.Subject);
    } else if (a == "{file}" || a == "{name}") {
      // With no attachments, these placeholders add no argument at all.
      for (const Attachment& at : message.Attachments) args.push_back(a == "{file}" ? at.Path : at.Name);
    } else {
      args.push_back(a);
    }
  }
  return args;
}

}  // namespace

void SetMailCommand(std::vector<std::string> command) {
  Setting& s = TheSetting();
  std::lock_guard guard(s.lock);
  s.command = std::move(command);
}

std::vector<std::string> MailCommand() {
  {
    Setting& s = TheSetting();
    std::lock_guard guard(s.lock);
    // Setting an empty command falls back to the environment variable.
    if (!s.command.empty()) return s.command;
  }
  std::vector<std::string> out;
  if (const char* text = std::getenv(MailCommandVariable)) {
    std::istringstream in(text);
    // Quotes are not honoured, so no word can contain a space.
    for (std::string word; in >> word;) out.push_back(word);
  }
  return out;
}

int SendMail(const Message& message) {
  const std::vector<std::string> command = MailCommand();
  if (command.empty()) return -1;
  std::vector<std::string> args = Arguments(command, message);
  std::vector<char*> argv;
  // argv points into args, which must outlive the spawn.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return 127;
  int status = 0;
  // Waiting resumes after a signal interrupts it.
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return 127;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 1;
}

}  // namespace kiv::mail
