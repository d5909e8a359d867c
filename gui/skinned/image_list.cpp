/*
 * Draws each list item as the picture whose file name is the item's text. Each picture is loaded
 * once, kept per file name, and freed when the list is destroyed.
 */
#include "gui/skinned/image_list.h"

#include "core/objects/wide_strings.h"
#include "engine/applet/applet.h"
#include "engine/media/pixmap_persistent.h"
#include "gui/widgets/widget_drawing.h"
#include "platform/device.h"

namespace {
constexpr float kElementInset = 2;
constexpr float kPictureInset = 5;
constexpr TColorARGB kUntinted = 0xFFFFFFFFu;

TRectF Shrunk(const TRectF& rect, float by) {
  return MakeRectF(rect.left + by, rect.top + by, rect.right - by, rect.bottom - by);
}
}  // namespace

const ClassInfo& ImageList::staticClassInfo() {
  static const ClassInfo info = ClassBuilder<ImageList>("ImageList").build();
  return info;
}

void ImageList::Destroy() {
  for (auto& [name, picture] : pictures_) FreeAndNil(picture);
  pictures_.clear();
  inherited::Destroy();
}

TPixmapPersistent* ImageList::pictureOf(const WideString& fileName) {
  // operator[] inserts a null entry for a new name, so the reference is filled in place. Later
  // calls with the same name reuse that picture.
  TPixmapPersistent*& picture = pictures_[fileName];
  if (!picture) {
    picture = New<TPixmapPersistent>(AppletOf(this));
    picture->setFileName(fileName);
  }
  return picture;
}

void ImageList::paintItem(int32_t index, const TRectF& rect) {
  const TRectF element = Shrunk(rect, kElementInset);
  paintItemBackground(index, element);
  // For an item rect (0, 0, 100, 40), the element is (2, 2, 98, 38) and the picture (7, 7, 93,
  // 33).
  DrawPixmap(this, pictureOf(items()->items(index)), Shrunk(element, kPictureInset), kUntinted);
}
