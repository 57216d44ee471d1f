// The main window's layout: every control placed once, inside its parent and clear of its
// neighbours, and Tab through the fields and boxes in the order of the layout.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "ui/main_window_layout.h"
#include "ui/window_test_fixture.h"

namespace pelk {
namespace {

bool Overlap(const PixelRect& a, const PixelRect& b) {
  return a.X < b.Right() && b.X < a.Right() && a.Y < b.Bottom() && b.Y < a.Bottom();
}

bool Inside(const PixelRect& inner, int width, int height) {
  return inner.X >= 0 && inner.Y >= 0 && inner.Right() <= width && inner.Bottom() <= height;
}

TEST_F(WindowTest, LayoutPlacesEveryFieldAndBoxOnceInsideItsParent) {
  const MainWindowLayout layout = LayoutOf(Form);
  std::map<const Control*, int> seen;
  for (const WindowPlace& place : layout.Places) ++seen[&place.Base()];
  for (int k = 1; k <= EditCount; ++k) EXPECT_EQ(seen[&Form.EditNumber(k)], 1) << "Edit" << k;
  for (int k = 1; k <= CheckBoxCount; ++k) {
    if (CheckBox* box = Form.CheckBoxNumber(k)) {
      EXPECT_EQ(seen[box], 1) << box->Name;
    }
  }
  for (const Control* control : std::vector<const Control*>{
           &Form.ShortestOrderBox, &Form.SpeedButton8, &Form.SpeedButton9, &Form.SpeedButton2, &Form.SpeedButton1,
           &Form.SpeedButton3, &Form.SpeedButton7, &Form.SpeedButton5, &Form.SpeedButton10, &Form.Image1,
           &Form.Image5, &Form.Image6, &Form.Label31, &Form.TravelTime, &Form.StatusBar1, &Form.StatusBar2}) {
    EXPECT_EQ(seen[control], 1) << control->Name;
  }
  for (const auto& [control, count] : seen) EXPECT_EQ(count, 1) << control->Name;

  for (const WindowPlace& place : layout.Places) {
    SCOPED_TRACE(place.Base().Name);
    // Parents come before their children, so that a binding makes them first.
    const WindowPlace* parent = place.Parent == nullptr ? nullptr : layout.Find(*place.Parent);
    if (place.Parent != nullptr) {
      ASSERT_NE(parent, nullptr);
      EXPECT_LT(parent, &place);
      EXPECT_TRUE(Inside(place.Rect, parent->Rect.Width, parent->Rect.Height));
    }
    EXPECT_TRUE(Inside(layout.InWindow(place), MainWindowLayout::ClientWidth, MainWindowLayout::ClientHeight));
    // A field is named by the label in front of it, a box by its caption, its label or a
    // name of its own: a screen reader has something to read for each.
    if (std::holds_alternative<Edit*>(place.Control)) {
      EXPECT_FALSE(place.NamedBy.empty());
    }
    if (std::holds_alternative<SpeedButton*>(place.Control)) {
      EXPECT_NE(place.Icon, ToolPicture::None);
    }
  }
  for (const WindowDrawing& drawing : layout.Drawings) {
    const WindowPlace* on = layout.Find(*drawing.On);
    ASSERT_NE(on, nullptr);
    EXPECT_TRUE(Inside(drawing.Rect, on->Rect.Width, on->Rect.Height)) << drawing.On->Name;
  }
  const WindowPlace* bar = layout.Find(*layout.ProgressBar);
  ASSERT_NE(bar, nullptr);
  for (const PixelRect& rect : {layout.Progress, layout.Cancel}) {
    EXPECT_TRUE(Inside(rect, bar->Rect.Width, bar->Rect.Height));
  }
  EXPECT_FALSE(Overlap(layout.Progress, layout.Cancel));
}

TEST_F(WindowTest, LayoutKeepsNeighboursApartButTheBoxesOnAPicture) {
  const MainWindowLayout layout = LayoutOf(Form);
  for (const WindowPlace& a : layout.Places) {
    for (const WindowPlace& b : layout.Places) {
      if (&a >= &b || a.Parent != b.Parent) continue;
      // The boxes of the zero point and the stretch box lie on their picture areas.
      if (a.IsPictureArea() || b.IsPictureArea()) continue;
      EXPECT_FALSE(Overlap(a.Rect, b.Rect)) << a.Base().Name << " " << b.Base().Name;
    }
  }
}

TEST_F(WindowTest, LayoutOrderGoesPanelByPanelAndPutsEachLabelBeforeItsField) {
  const MainWindowLayout layout = LayoutOf(Form);
  const std::vector<const WindowPlace*> order = layout.InLayoutOrder();
  ASSERT_EQ(order.size(), layout.Places.size());
  std::vector<std::string> tabs;
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (order[i]->TakesFocus()) tabs.push_back(order[i]->Base().Name);
    if (std::holds_alternative<Edit*>(order[i]->Control) && order[i]->NamedBy.size() == 1) {
      ASSERT_GT(i, 0U);
      EXPECT_EQ(&order[i - 1]->Base(), order[i]->NamedBy.front()) << order[i]->Base().Name;
    }
  }
  // From the order box in the tool bar, the panels of the left side, then those of the
  // right, the hint switch on the status bar last (the bindings' tests check the whole
  // chain on their windows).
  ASSERT_FALSE(tabs.empty());
  EXPECT_EQ(tabs.front(), "ShortestOrderBox");
  EXPECT_EQ(tabs.back(), "CheckBox23");
  const auto at = [&](const std::string& name) { return std::find(tabs.begin(), tabs.end(), name) - tabs.begin(); };
  EXPECT_LT(at("CheckBox12"), at("CheckBox21"));  // the adjacent points before the motion panel
  EXPECT_LT(at("Edit20"), at("Edit1"));           // the motion panel before the tool panel below it
  EXPECT_LT(at("Edit16"), at("CheckBox19"));      // the left side before the preview's box
}

}  // namespace
}  // namespace pelk
