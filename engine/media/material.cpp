#include "engine/media/material.h"

#include "core/system/log.h"
#include "engine/applet/applet.h"
#include "engine/applet/game_parts.h"
#include "engine/visual_object.h"
#include "platform/device.h"

// ---- Material ---------------------------------------------------------------------

const ClassInfo& Material::staticClassInfo() {
  using M = Material;
  static const ClassInfo info = ClassBuilder<M>("Material")
                                    .property("lighting", &M::lighting_)
                                    .property("diffuse", &M::diffuseText, &M::setDiffuseText)
                                    .storedWhen(&M::diffuseStored)
                                    .property("ambient", &M::ambientText, &M::setAmbientText)
                                    .storedWhen(&M::ambientStored)
                                    .property("specular", &M::specularText, &M::setSpecularText)
                                    .storedWhen(&M::specularStored)
                                    .build();
  return info;
}

namespace {
TColorARGB FadedColor(TColorARGB color, float alpha) {
  const auto alphaByte = static_cast<float>(color >> 24);
  const auto faded = static_cast<uint32_t>(alpha * alphaByte);  // truncated toward zero
  return (color & 0x00FFFFFFu) | (faded << 24);
}
}  // namespace

void Material::apply(TColorARGB color, float alpha) {
  Applet* applet = AppletOf(this);
  TDevice* device = applet ? applet->device() : nullptr;
  if (!device) return;
  TMaterial record{lighting_, diffuse_, ambient_, specular_};
  if (color != kNoColor) record.diffuse = color;
  if (alpha >= 0 && alpha < 1) {
    record.diffuse = FadedColor(record.diffuse, alpha);
    record.ambient = FadedColor(record.ambient, alpha);
    record.specular = FadedColor(record.specular, alpha);
  }
  device->SetMaterial(record);
}

// ---- Materials --------------------------------------------------------------------

const ClassInfo& Materials::staticClassInfo() {
  using M = Materials;
  static const ClassInfo info = ClassBuilder<M>("Materials")
                                    .method("getMaterial", &M::getMaterial)
                                    .method("applyMaterial", &M::applyMaterial)
                                    .build();
  return info;
}

void Materials::Destroy() {
  // The applet's parts must not hand out materials of a freed group.
  if (auto* parts = GameParts::of(AppletOf(this))) parts->forgetMaterials(this);
  inherited::Destroy();
}

Material* Materials::getMaterial(const WideString& name) { return dynamic_cast<Material*>(findByName(name)); }

void Materials::applyMaterial(const WideString& tag) {
  if (auto* material = dynamic_cast<Material*>(findByTagString(tag))) material->apply(kNoColor, 1.0f);
}

bool IsBuiltInMaterialName(const WideString& name) { return name == u"default" || name == u"gui"; }

// ---- the frame walk's material step ---------------------------------------------

namespace {
WideString MaterialOwnerName(const VisualObject& object) {
  return object.name().empty() ? AnsiToWide(object.className()) : object.name();
}

// The program's own layers (the top layer over the game, whose children are
// never stored) are no mistake of the game's.
bool InGameTree(const BaseObject& object, const Applet& applet) {
  const BaseObject* up = &object;
  for (; up && up != &applet; up = up->parent()) {
    if (up->componentStyle() & csTransient) return false;
  }
  return up != nullptr;
}

// "yelow" would apply nothing, frame after frame, without a word. A
// built-in name the game's own materials left out is told once, when a shape
// that draws with it is drawn.
void ReportUnknownMaterial(VisualObject& object, Applet& applet, const BaseObject* found, bool drawing) {
  // Asked every frame for a shape whose material is missing: the object's
  // own flags first. Before the materials are loaded (a splash drawn while
  // the game loads) no name is known yet.
  if (found || object.materialNameReported() || object.material().empty()) return;
  GameParts* parts = GameParts::of(&applet);
  if (!parts || !parts->materialsLoaded()) return;
  if (IsBuiltInMaterialName(object.material())) {
    if (drawing && InGameTree(object, applet)) {
      parts->reportMissingBuiltInMaterial(object.material(), MaterialOwnerName(object));
    }
    return;
  }
  object.setMaterialNameReported();
  const WideString owner = MaterialOwnerName(object);
  LogError(u"Material " + object.material() + u" not found, named by " + owner + u".material" +
           object.materialPlace());
}
}  // namespace

void CheckMaterialNames(BaseObject& root, Applet& applet) {
  if (auto* visual = dynamic_cast<VisualObject*>(&root)) {
    ReportUnknownMaterial(*visual, applet, applet.findMaterial(visual->material()), false);
  }
  for (int i = 0; i < root.count(); ++i) {
    if (BaseObject* child = root.childAt(i)) CheckMaterialNames(*child, applet);
  }
}

void ApplyObjectMaterial(VisualObject& object) {
  if (!object.cachedMaterial()) {
    Applet* applet = object.ownerApplet();
    object.setCachedMaterial(applet ? applet->findMaterial(object.material()) : nullptr);
    if (applet) ReportUnknownMaterial(object, *applet, object.cachedMaterial(), true);
  }
  if (auto* material = dynamic_cast<Material*>(object.cachedMaterial())) {
    material->apply(object.colorOverride(), object.alpha());
  }
}
