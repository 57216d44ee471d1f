#include "testing/user_actions.h"

#include <gtest/gtest.h>

#include <utility>

namespace pelk {

bool UserActions::CanReach(const Control& control) {
  if (application_.InCommand()) {
    ADD_FAILURE() << "A user action on " << control.Name << " while a command runs";
    return false;
  }
  if (!control.Visible() || !control.Enabled()) {
    ADD_FAILURE() << "A user action on " << control.Name << ", which is "
                  << (control.Visible() ? "disabled" : "hidden");
    return false;
  }
  return true;
}

void UserActions::Change(Edit& edit, std::string text) {
  if (!CanReach(edit)) return;
  application_.RunCommand([&] { edit.SetText(std::move(text)); });
}

void UserActions::Types(Edit& edit, std::string_view text) {
  // Each character goes to the end of the text as it stands after the previous one, which
  // its change handler may have altered.
  for (char c : text) {
    if (!CanReach(edit)) return;
    application_.RunCommand([&] { edit.SetText(edit.Text() + c); });
  }
}

void UserActions::Pastes(Edit& edit, std::string_view text) {
  if (!CanReach(edit)) return;
  application_.RunCommand([&] { edit.SetText(edit.Text() + std::string(text)); });
}

void UserActions::Replaces(Edit& edit, std::string text) { Change(edit, std::move(text)); }

void UserActions::Clears(Edit& edit) { Change(edit, {}); }

void UserActions::DeletesLast(Edit& edit) {
  if (!CanReach(edit)) return;
  application_.RunCommand([&] {
    std::string text = edit.Text();
    if (!text.empty()) text.pop_back();
    edit.SetText(std::move(text));
  });
}

void UserActions::Clicks(CheckBox& box) {
  if (CanReach(box)) application_.RunCommand([&] { box.Click(); });
}

void UserActions::Clicks(SpeedButton& button) {
  if (CanReach(button)) application_.RunCommand([&] { button.Click(); });
}

void UserActions::Clicks(Panel& panel) {
  if (CanReach(panel)) application_.RunCommand([&] { panel.Click(); });
}

void UserActions::Clicks(Image& image) {
  if (CanReach(image)) application_.RunCommand([&] { image.Click(); });
}

}  // namespace pelk
