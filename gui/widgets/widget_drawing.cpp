/*
 * Resolves a widget's drawing device through its applet and wraps filling, outlining, text and
 * pixmap drawing so that each call does nothing when the device, font or picture is absent. Text
 * and faded pixmaps take their alpha from the widget. Pixmap drawing first asks whether there is a
 * picture, and for a skinned pixmap without its element that check can log an error naming the
 * widget property that holds it.
 */
#include "gui/widgets/widget_drawing.h"

#include "engine/applet/applet.h"
#include "engine/media/font_persistent.h"
#include "core/objects/class_info.h"
#include "core/system/log.h"
#include "engine/media/pixmap_persistent.h"
#include "engine/media/skin_pixmap_persistent.h"
#include "engine/visual_object.h"
#include "gui/gui_object.h"
#include "platform/device.h"

TDevice* WidgetDevice(const VisualObject* widget) {
  Applet* applet = widget ? widget->ownerApplet() : nullptr;
  return applet ? applet->device() : nullptr;
}

void FillArea(TDevice* device, const TRectF& rect, TColorARGB color) {
  if (!device) return;
  device->SetColor(color);
  device->FillRectF(rect, 0);
}

void OutlineArea(TDevice* device, const TRectF& rect, TColorARGB color) {
  if (!device) return;
  device->SetColor(color);
  device->FrameRectF(rect, 0, 1);
}

void DrawLabel(TDevice* device, TFontPersistent* font, const WideString& text, TColorARGB color, uint8_t flags,
               const TRectF& rect) {
  if (!device || !font || text.empty()) return;
  if (TFont* deviceFont = font->getFont()) device->DrawText(deviceFont, text, color, flags, rect);
}

void DrawWidgetText(GuiObject* widget, const WideString& text, uint8_t flags, const TRectF& rect) {
  TFontPersistent* font = widget->font();
  if (!font) return;
  // The font's own colour with its alpha scaled by the widget's alpha.
  DrawLabel(WidgetDevice(widget), font, text, ColorScaleAlpha(font->color(), widget->alpha()), flags, rect);
}

namespace {
// The published property of the widget that holds the pixmap, as a log line
// names it ("iElem.pixmap").
WideString PropertyPath(const VisualObject* widget, const TPixmapPersistent* pixmap) {
  auto* object = const_cast<VisualObject*>(widget);
  // A widget without a name is named by its class name.
  WideString path = widget->name().empty() ? Utf8ToWide(widget->className()) : widget->name();
  // Each object-typed published property is read and compared by pointer with the pixmap; the
  // first match adds its property name, and no match leaves the bare widget name.
  for (const PropInfo* prop : widget->classInfo().properties({TypeKind::Object})) {
    if (GetObjectProp(object, *prop) == pixmap) return path + u"." + Utf8ToWide(prop->name);
  }
  return path;
}
}  // namespace

bool WidgetHasPicture(const VisualObject* widget, TPixmapPersistent* pixmap) {
  auto* skinned = dynamic_cast<TSkinPixmapPersistent*>(pixmap);
  if (skinned && skinned->element()) return true;
  // The error is written only when the pixmap hands out its missing-element notice; either way the
  // check goes on to whether a file is loaded.
  if (skinned && skinned->takeMissingElementNotice()) {
    LogError(u"Skin element " + skinned->objectName() + u" not found, named by " + PropertyPath(widget, pixmap));
  }
  return pixmap && pixmap->loadedPixmap();
}

void DrawPixmap(const VisualObject* widget, TPixmapPersistent* pixmap, const TRectF& rect, TColorARGB tint) {
  TDevice* device = WidgetDevice(widget);
  if (!device || !WidgetHasPicture(widget, pixmap)) return;
  device->SetColor(tint);
  pixmap->draw(rect);
}

void DrawFadedPixmap(GuiObject* widget, TPixmapPersistent* pixmap, const TRectF& rect) {
  // A white tint leaves the pixmap's own colours; only its alpha is scaled by the widget's.
  DrawPixmap(widget, pixmap, rect, ColorScaleAlpha(0xFFFFFFFFu, widget->alpha()));
}
