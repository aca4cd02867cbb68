#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine::display {

struct Color {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const Color&) const = default;
};

struct Bounds {
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// A map of points between two objects' coordinates: x' = a x + c y + tx, y' = b x + d y + ty.
struct Placement {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    // This map followed by the outer one.
    Placement then(const Placement& outer) const;
    std::array<double, 2> map(double x, double y) const {
        return {a * x + c * y + tx, b * x + d * y + ty};
    }
};

// The platform's own fonts; every other name is looked up among the fonts the system has.
inline constexpr const char* kSystemFont = "SystemFont";
inline constexpr const char* kSystemFontBold = "SystemFontBold";

enum class Kind { Group, Image, Rect, RoundedRect, Line, Circle, Text, Sprite };
constexpr std::size_t kKindCount = 8;
const char* kindName(Kind kind);

class Object;
class Group;
using ObjectPtr = std::shared_ptr<Object>;

// A weak reference that can tell whether its object is still on show (not destroyed).
template <class T = Object>
class Handle {
  public:
    Handle() = default;
    Handle(const std::shared_ptr<T>& object) : ptr_(object) {}  // NOLINT: handles convert freely
    std::shared_ptr<T> lock() const;
    bool alive() const { return lock() != nullptr; }
    void reset() { ptr_.reset(); }

  private:
    std::weak_ptr<T> ptr_;
};

enum class Phase { Began, Moved, Ended, Cancelled };
const char* phaseName(Phase phase);

// A touch or tap as an object's listener sees it. Points are content coordinates.
struct TouchEvent {
    std::string name;  // "touch" or "tap"
    Phase phase = Phase::Began;
    double x = 0, y = 0, xStart = 0, yStart = 0;
    int numTaps = 0;
    Handle<Object> target;
};

// Returns true when the event is consumed, so it goes no further.
using Listener = std::function<bool(const TouchEvent&)>;

// Everything on the display: position of its anchor point in the parent, scale, rotation, alpha,
// visibility, listeners and a small user-data record. Owned by its parent group; destroying it
// destroys its children depth first and runs the destroy hooks (timers, transitions, native
// controls bound to it).
class Object : public std::enable_shared_from_this<Object> {
  public:
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Kind kind() const { return kind_; }
    bool alive() const { return alive_; }
    Group* parent() const { return parent_; }

    double x() const { return x_; }
    double y() const { return y_; }
    void setX(double v);
    void setY(double v);
    void setPosition(double x, double y);
    double xScale() const { return xScale_; }
    double yScale() const { return yScale_; }
    void setXScale(double v);
    void setYScale(double v);
    void setScale(double sx, double sy);
    double rotation() const { return rotation_; }
    void setRotation(double degrees);
    double alpha() const { return alpha_; }
    void setAlpha(double v);
    bool isVisible() const { return visible_; }
    void setVisible(bool v);

    // The anchor as fractions of the object's size (0,0 top left; 0.5,0.5 centre). Changing it
    // keeps the object where it is on the screen and moves x and y to the new anchor point.
    double anchorX() const { return anchorX_; }
    double anchorY() const { return anchorY_; }
    virtual void setAnchor(double ax, double ay);

    // Natural (unscaled) size and the scaled size.
    virtual double width() const = 0;
    virtual double height() const = 0;
    double contentWidth() const { return width() * xScale_; }
    double contentHeight() const { return height() * yScale_; }
    // Axis-aligned bounds on the screen (content coordinates), children included.
    Bounds contentBounds() const;
    // Axis-aligned bounds, children included, where `toOuter` maps this object's own
    // coordinates into the outer ones.
    virtual Bounds boundsUnder(const Placement& toOuter) const;

    // From this object's own coordinates to its parent's, and to the screen's.
    Placement placement() const;
    Placement contentPlacement() const;
    // Maps a point of this object's own coordinates to the screen and back.
    std::array<double, 2> localToContent(double lx, double ly) const;
    std::array<double, 2> contentToLocal(double cx, double cy) const;
    // Alpha multiplied down the tree; visible only when this and every parent is.
    double effectiveAlpha() const;
    bool effectivelyVisible() const;

    void toFront();
    void toBack();
    // Destroys this object and everything in it; a second call does nothing.
    void removeSelf();

    // Fields that screens hang on objects; a new object's read as an empty record.
    nlohmann::json& data();
    const nlohmann::json& data() const;
    void setRef(const std::string& name, const ObjectPtr& object);
    ObjectPtr ref(const std::string& name) const;

    int addEventListener(const std::string& name, Listener listener);
    void removeEventListener(int id);
    void removeEventListeners(const std::string& name);
    bool hasEventListener(const std::string& name) const;
    // Runs the object's listeners for the event, front first; true when one consumed it.
    bool dispatch(const TouchEvent& event);

    // Runs when the object is destroyed; returns an id to take the hook off again.
    int onDestroy(std::function<void()> hook);
    void removeOnDestroy(int id);

    // Counts the changes of everything inside the object (not of its own place or look), so a
    // renderer can keep a drawing of the contents while the object only moves.
    unsigned long revision() const { return revision_; }
    // Changes with every change of the object's own place or look; no two objects ever share
    // one, so a renderer can tell what to draw again.
    unsigned long stamp() const { return stamp_; }
    // Held while a tween moves the object and changes nothing else of it.
    bool moving() const { return movers_ > 0; }
    // span: the box of the places (x, y) the move takes the object through, where known.
    void beginMove(std::optional<Bounds> span = std::nullopt);
    void endMove();
    // Every place the moves under way take the object through; none when one of them is unknown.
    const std::optional<Bounds>& moveSpan() const;

  protected:
    explicit Object(Kind kind);
    void changed();
    // Sets the anchor fractions without moving anything.
    void setAnchorFractions(double ax, double ay) {
        anchorX_ = ax;
        anchorY_ = ay;
    }
    // The local point that x and y place; for shapes it follows the anchor and the size.
    virtual std::array<double, 2> anchorPoint() const;

  private:
    friend class Group;
    void destroyTree();
    void revise();

    Kind kind_;
    bool alive_ = true;
    bool visible_ = true;
    int movers_ = 0;
    Group* parent_ = nullptr;
    std::size_t slot_ = 0;  // where the parent keeps it
    double x_ = 0, y_ = 0, xScale_ = 1, yScale_ = 1, rotation_ = 0, alpha_ = 1;
    double anchorX_ = 0.5, anchorY_ = 0.5;
    unsigned long revision_ = 0;
    unsigned long stamp_;
    // Fields, references, listeners, destroy hooks and the span of a move: made at the first
    // use, so the many objects that carry none stay small.
    struct Extras;
    Extras& extras();
    std::unique_ptr<Extras> extras_;
};

class Group : public Object {
  public:
    // A group places its own origin at x, y until an anchor is set; then x and y place that
    // point of its children's bounds as they were when the anchor was set.
    Group();
    ~Group() override;

    // At the front or the back in constant time; at an index between them the children after
    // it move up.
    void insert(const ObjectPtr& child);
    void insert(std::size_t index, const ObjectPtr& child);
    std::size_t numChildren() const { return count_; }
    ObjectPtr child(std::size_t index) const;
    // In drawing order, back first; valid until the group's children change.
    std::span<const ObjectPtr> children() const;
    std::optional<std::size_t> indexOf(const Object& child) const;

    double width() const override;
    double height() const override;
    Bounds boundsUnder(const Placement& toOuter) const override;
    void setAnchor(double ax, double ay) override;
    // Bounds of the children in the group's own coordinates (empty group: all 0).
    Bounds localBounds() const;
    // Shows only what lies inside (0, 0)-(width, height) of the group's own coordinates; hit
    // tests, bounds and the objects on show follow the clip as drawing does.
    void setClip(double width, double height);
    const std::optional<std::array<double, 2>>& clip() const { return clip_; }
    // The clip's rectangle on the screen, for a clipped group.
    std::optional<Bounds> clipBounds() const;

  protected:
    std::array<double, 2> anchorPoint() const override { return origin_; }

  private:
    friend class Object;
    void detach(Object& child);
    // Takes the child out of its slot, leaving a hole unless it was at either end.
    void unlink(Object& child);
    void closeHoles() const;
    void makeRoomAtBack();
    void renumber(std::size_t from) const;
    // The children's bounds where `toOuter` maps this group's coordinates into the outer ones.
    Bounds childrenUnder(const Placement& toOuter) const;

    // The children in drawing order from first_ on; a child that leaves the middle leaves an
    // empty slot (a hole) that the next read closes, and the room before first_ takes children
    // sent to the back, so neither shifts the others.
    mutable std::vector<ObjectPtr> slots_;
    mutable std::size_t first_ = 0, holes_ = 0;
    std::size_t count_ = 0;
    std::array<double, 2> origin_{0, 0};
    std::optional<std::array<double, 2>> clip_;
};

// The root of the display tree, with the content size of the screen.
class Stage : public Group {
  public:
    Stage();
    double contentWidth() const { return contentWidth_; }
    double contentHeight() const { return contentHeight_; }
    void setContentSize(double width, double height);

  private:
    double contentWidth_ = 320;
    double contentHeight_ = 480;
};

// Rectangles, rounded rectangles and circles: a fill (plain or a vertical gradient) and a stroke.
class Shape : public Object {
  public:
    void setFillColor(Color color);
    void setFillGradient(Color top, Color bottom);
    void setStrokeColor(Color color);
    void setStrokeWidth(double width);
    Color fillColor() const { return fill_; }
    std::optional<Color> fillBottom() const { return fillBottom_; }
    Color strokeColor() const { return stroke_; }
    double strokeWidth() const { return strokeWidth_; }

  protected:
    using Object::Object;

  private:
    Color fill_{255, 255, 255, 255};
    std::optional<Color> fillBottom_;
    Color stroke_{255, 255, 255, 255};
    double strokeWidth_ = 0;
};

class Rect : public Shape {
  public:
    Rect(double width, double height, double cornerRadius = 0);
    double width() const override { return width_; }
    double height() const override { return height_; }
    void setSize(double width, double height);
    double cornerRadius() const { return radius_; }

  private:
    double width_, height_, radius_;
};

class Circle : public Shape {
  public:
    explicit Circle(double radius);
    double width() const override { return radius_ * 2; }
    double height() const override { return radius_ * 2; }
    double radius() const { return radius_; }

  private:
    double radius_;
};

class Line : public Object {
  public:
    Line(double x1, double y1, double x2, double y2);
    void append(double x, double y);
    void setColor(Color color);
    void setWidth(double width);
    // Points relative to the first point, which is the line's position.
    const std::vector<std::array<double, 2>>& points() const { return points_; }
    Color color() const { return color_; }
    double lineWidth() const { return width_; }
    double width() const override;
    double height() const override;

  protected:
    std::array<double, 2> anchorPoint() const override;

  private:
    std::vector<std::array<double, 2>> points_;
    Color color_{255, 255, 255, 255};
    double width_ = 1;
};

class Image : public Object {
  public:
    // path: the resource path as asked; file: the file found for it (a variant), empty when none.
    Image(std::string path, std::string file, double width, double height);
    const std::string& path() const { return path_; }
    const std::string& file() const { return file_; }
    bool loadFailed() const { return file_.empty(); }
    double width() const override { return width_; }
    double height() const override { return height_; }
    // Multiplies the picture's colours (white: as drawn).
    void setTint(Color tint);
    Color tint() const { return tint_; }

  private:
    std::string path_, file_;
    double width_, height_;
    Color tint_{255, 255, 255, 255};
};

class Text : public Object {
  public:
    Text(std::string text, std::string font, double size, double wrapWidth = 0);
    const std::string& text() const { return text_; }
    const std::string& font() const { return font_; }
    double size() const { return size_; }
    bool embossed() const { return embossed_; }
    double wrapWidth() const { return wrapWidth_; }
    Color color() const { return color_; }
    void setText(std::string text);
    void setSize(double size);
    void setFont(std::string font);
    void setColor(Color color);
    void setEmbossed(bool embossed);
    double width() const override;
    double height() const override;

  private:
    void measure() const;
    std::string text_, font_;
    double size_, wrapWidth_;
    Color color_{255, 255, 255, 255};
    bool embossed_ = false;
    mutable bool measured_ = false;
    mutable double width_ = 0, height_ = 0;
};

struct Sequence {
    std::string name;
    int start = 0;       // first frame, 0-based
    int count = 1;       // frames in the sequence
    double time = 1000;  // milliseconds for the whole sequence
    int loopCount = 0;   // 0: for ever
};

class Sprite : public Object {
  public:
    Sprite(std::string sheet, std::string file, int frameWidth, int frameHeight, int frameCount,
           std::vector<Sequence> sequences);
    ~Sprite() override;
    const std::string& sheet() const { return sheet_; }
    const std::string& file() const { return file_; }
    int frame() const { return frame_; }
    const std::string& sequence() const { return sequence_; }
    bool isPlaying() const { return playing_; }
    int frameCount() const { return frameCount_; }
    void setSequence(const std::string& name);
    void play();
    void pause();
    void setFrame(int frame);
    double width() const override { return frameWidth_; }
    double height() const override { return frameHeight_; }
    // Steps the animation to the engine clock.
    void animate(double nowMs);

  private:
    const Sequence* current() const;
    std::string sheet_, file_;
    int frameWidth_, frameHeight_, frameCount_;
    std::vector<Sequence> sequences_;
    std::string sequence_;
    int frame_ = 0;
    bool playing_ = false;
    double startedMs_ = 0;
    int frameListener_ = 0;
};

// Factories: the object is created inside parent (the stage when parent is null).
Stage& stage();
std::shared_ptr<Group> newGroup(Group* parent = nullptr);
// Top left corner at (left, top); the anchor is the centre.
std::shared_ptr<Rect> newRect(Group* parent, double left, double top, double width, double height);
std::shared_ptr<Rect> newRoundedRect(Group* parent, double left, double top, double width,
                                     double height, double radius);
std::shared_ptr<Circle> newCircle(Group* parent, double x, double y, double radius);
std::shared_ptr<Line> newLine(Group* parent, double x1, double y1, double x2, double y2);
// The image at its natural size, its top left corner at (left, top).
std::shared_ptr<Image> newImage(Group* parent, const std::string& path, double left = 0,
                                double top = 0);
// An image file from outside the app's resources (a download), its top left corner at (left, top).
std::shared_ptr<Image> newImageFile(Group* parent, const std::string& file, double left = 0,
                                    double top = 0);
// The image scaled to width x height, centred on (0, 0).
std::shared_ptr<Image> newImageRect(Group* parent, const std::string& path, double width,
                                    double height);
// A text centred on (x, y); wrapWidth > 0 wraps it into lines of that width.
std::shared_ptr<Text> newText(Group* parent, const std::string& text, double x, double y,
                              const std::string& font, double size, double wrapWidth = 0);
std::shared_ptr<Text> newEmbossedText(Group* parent, const std::string& text, double x, double y,
                                      const std::string& font, double size);
std::shared_ptr<Sprite> newSprite(Group* parent, const std::string& sheet, int frameWidth,
                                  int frameHeight, int frameCount, std::vector<Sequence> sequences);
// True when the resource (or one of its variants) exists.
bool imageExists(const std::string& path);

// Live objects by kind, for leak tests.
struct Census {
    std::array<long, kKindCount> byKind{};
    long total() const;
};
Census census();

// True when something changed since the last frame was drawn.
bool dirty();
void markDirty();
void clearDirty();

// The live objects on show under root (visible, as are all their parents), root first, in
// drawing order.
std::vector<ObjectPtr> objectsOnShow(const ObjectPtr& root);

// Front-most first: the objects under a content point that can be hit.
std::vector<ObjectPtr> hitTest(double x, double y);

template <class T>
std::shared_ptr<T> Handle<T>::lock() const {
    auto p = ptr_.lock();
    return p && p->alive() ? p : nullptr;
}

}  // namespace engine::display
