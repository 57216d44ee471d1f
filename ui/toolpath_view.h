#pragma once
// The toolpath window: the current job's moves drawn as the machine will make them, with
// zoom, pan, the pointer's coordinates and a time slider. What it shows is decided here;
// the binding draws the pixels (DrawToolpath) and passes the person's actions in.

#include <cstddef>
#include <memory>
#include <string>

#include "platform/controls.h"
#include "toolpath/toolpath_moves.h"
#include "toolpath/toolpath_raster.h"

namespace pelk {

class ToolpathView : public Control {
 public:
  using Control::Control;

  /// Shows a job: every move, fitted to the view.
  void SetJob(std::shared_ptr<const ToolpathMoves> moves, const JobFrame& frame);
  /// Shows no job, and why.
  void SetNote(std::string note);

  const ToolpathMoves* Moves() const { return moves_.get(); }
  const JobFrame& Frame() const { return frame_; }
  const std::string& Note() const { return note_; }
  const ViewTransform& View() const { return view_; }

  /// The drawing area's size in pixels; the first size of a job fits it.
  void Resize(int width, int height);
  /// The wheel turned by `steps` notches (positive away from the person) over pixel (px, py):
  /// a notch zooms in by a quarter around that point.
  void Zoom(double px, double py, double steps);
  /// Dragged by (dx, dy) pixels.
  void Pan(double dx, double dy);
  /// The whole job in view.
  void Fit();
  /// The pointer over pixel (px, py); outside the drawing: Leave.
  void PointerAt(double px, double py);
  void Leave();

  /// How many moves are shown, from the first: the slider.
  std::size_t Shown() const { return shown_; }
  std::size_t Total() const { return moves_ ? moves_->Size() : 0; }
  void Seek(std::size_t moves);
  /// The slider counts moves; a job of more moves than an int holds is counted in steps:
  /// how many steps it has, where it stands for the moves shown, and a person's moving it
  /// to `position` of `steps`.
  int SliderSteps() const;
  int SliderPosition() const;
  void SeekSlider(int position, int steps);
  /// Play runs the job from the slider's place (from the start when it is at the end), in
  /// PlaySeconds whatever its size; PlayTick advances it by the seconds past.
  bool Playing() const { return playing_; }
  void TogglePlay();
  void PlayTick(double seconds);
  static constexpr double PlaySeconds = 20;

  /// The texts shown beside the drawing.
  const std::string& PointerText() const { return pointerText_; }
  const std::string& MomentText() const { return momentText_; }
  const std::string& TotalsText() const { return totalsText_; }
  /// For dots of their own depth: their smallest and largest diameter beside the pitch,
  /// and a warning when the darkest run into their neighbours; empty otherwise.
  const std::string& DotsText() const { return dotsText_; }
  const std::string& DotsWarning() const { return dotsWarning_; }

  /// Draws what is shown into the image, at the view's size.
  void Draw(RgbaImage& image) const;

  /// Made again when the language texts change.
  void ShowTexts();

 private:
  // Runs OnShow; `redraw`: what the drawing shows changed too.
  void Changed(bool redraw = true);
  std::shared_ptr<const ToolpathMoves> moves_;
  JobFrame frame_;
  std::string note_;
  ViewTransform view_;
  bool fitted_ = true;  // the whole job is in view, and stays so through a new job or size
  std::size_t shown_ = 0;
  bool playing_ = false;
  double playFrom_ = 0;  // moves shown, as a fraction, while playing
  std::string pointerText_, momentText_, totalsText_, dotsText_, dotsWarning_;
  std::size_t revision_ = 0;  // counts the changes, so OnShow's caller can tell them
 public:
  std::size_t Revision() const { return revision_; }
};

/// A length in mm as the view shows it: up to three decimals, a point, no trailing zeros.
std::string MillimetreText(double value);

}  // namespace pelk
