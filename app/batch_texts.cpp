/*
 * Chooses and fills in pelk-gen's own lines, in the form the shared Messages asks for. Say formats
 * one line; an OptionError fixes its English what() when it is built, while Said() words the same
 * line anew at each call.
 */
#include "app/batch_texts.h"

#include "model/text_encoding.h"

namespace pelk {

BatchMessages Messages = BatchMessages::Texts;

std::string Say(const BatchText& text, std::initializer_list<std::string_view> arguments) {
  // The pattern in UTF-8 first, so that arguments keep every character of a file's name.
  const std::string pattern = Messages == BatchMessages::C ? std::string(text.C) : Utf8FromCp1250(Texts.*text.Text);
  return FormatText(pattern, arguments);
}

namespace {

std::string Formatted(const BatchText& text, const std::vector<OptionArgument>& given, BatchMessages messages) {
  const BatchMessages before = Messages;
  // Say reads the global, so it is switched for these calls and put back below; lines nested as
  // arguments come out in the same form.
  Messages = messages;
  std::vector<std::string> arguments;
  for (const OptionArgument& argument : given) arguments.push_back(argument.Said ? Say(*argument.Said) : argument.Text);
  std::string said;
  // A braced list has its length fixed at compile time, hence one case per count, up to four.
  switch (arguments.size()) {
    case 0: said = Say(text); break;
    case 1: said = Say(text, {arguments[0]}); break;
    case 2: said = Say(text, {arguments[0], arguments[1]}); break;
    case 3: said = Say(text, {arguments[0], arguments[1], arguments[2]}); break;
    default: said = Say(text, {arguments[0], arguments[1], arguments[2], arguments[3]}); break;
  }
  Messages = before;
  return said;
}

}  // namespace

OptionError::OptionError(const BatchText& text, std::vector<OptionArgument> arguments)
    : std::invalid_argument(Formatted(text, arguments, BatchMessages::C)), text_(&text),
      arguments_(std::move(arguments)) {}

std::string OptionError::Said() const { return Formatted(*text_, arguments_, Messages); }

}  // namespace pelk
