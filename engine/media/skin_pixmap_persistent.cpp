/*
 * Draws the pixmap of a skin element found by name in the chosen skin, and falls back to the plain
 * pixmap when there is no such element. The lookup runs again whenever the skin or the name
 * changes. Each instance is in a process-wide set from Create to Destroy, so ForgetObject can
 * clear the skin and element pointers of every live instance.
 */
#include "engine/media/skin_pixmap_persistent.h"

#include <unordered_set>

#include "engine/applet/applet.h"
#include "engine/media/skin.h"

namespace {
std::unordered_set<TSkinPixmapPersistent*>& LiveSkinPixmaps() {
  static std::unordered_set<TSkinPixmapPersistent*> live;
  return live;
}
}  // namespace

const ClassInfo& TSkinPixmapPersistent::staticClassInfo() {
  using S = TSkinPixmapPersistent;
  static const ClassInfo info = ClassBuilder<S>("TSkinPixmapPersistent")
                                    .property("skin", &S::skin, &S::setSkin).storedWhen(&S::skinStored)
                                    .property("objectName", &S::objectName, &S::setObjectName)
                                    .build();
  return info;
}

void TSkinPixmapPersistent::Create(TObject* owner) {
  inherited::Create(owner);
  setUseDefault(true);
  skin_ = defaultSkin();
  LiveSkinPixmaps().insert(this);
}

void TSkinPixmapPersistent::Destroy() {
  LiveSkinPixmaps().erase(this);
  inherited::Destroy();
}

Skin* TSkinPixmapPersistent::defaultSkin() const {
  Applet* applet = ownerApplet();
  return applet && applet->parts() ? dynamic_cast<Skin*>(applet->parts()->defaultSkin()) : nullptr;
}

// The skin is written out only when it differs from the applet's current default skin.
bool TSkinPixmapPersistent::skinStored() const { return skin_ != defaultSkin(); }

void TSkinPixmapPersistent::Assign(const TSkinPixmapPersistent& source) {
  if (&source == this) return;
  TPixmapPersistent::Assign(source);
  // The skin is set before the name, so the single lookup in setObjectName searches the source's
  // skin.
  skin_ = source.skin();
  setObjectName(source.objectName());
}

void TSkinPixmapPersistent::setSkin(Skin* value) {
  // When the skin is the same, no new lookup runs and the missing-element notice is not re-armed.
  if (value == skin_) return;
  skin_ = value;
  resolveElement();
}

void TSkinPixmapPersistent::setObjectName(const WideString& name) {
  objectName_ = name;
  resolveElement();
}

void TSkinPixmapPersistent::resolveElement() {
  element_ = nullptr;
  // Each lookup re-arms the missing-element notice. An empty name or a nil skin leaves the element
  // nil.
  missingElementTold_ = false;
  if (objectName_.empty() || !skin_) return;
  element_ = dynamic_cast<SkinElement*>(skin_->findByName(objectName_));
}

bool TSkinPixmapPersistent::takeMissingElementNotice() {
  if (element_ || objectName_.empty() || missingElementTold_) return false;
  missingElementTold_ = true;
  return true;
}

void TSkinPixmapPersistent::draw(const TRectF& area) {
  if (element_ && element_->pixmap()) {
    element_->pixmap()->draw(area);
  } else {
    inherited::draw(area);
  }
}

void TSkinPixmapPersistent::ForgetObject(const BaseObject* object) {
  for (TSkinPixmapPersistent* pixmap : LiveSkinPixmaps()) {
    // When the skin is cleared, the element goes with it, since the element was found in that
    // skin.
    if (pixmap->element_ == object) pixmap->element_ = nullptr;
    if (pixmap->skin_ == object) {
      pixmap->skin_ = nullptr;
      pixmap->element_ = nullptr;
    }
  }
}
