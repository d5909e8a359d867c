#include "gui/forms/message_box.h"

#include "engine/applet/applet.h"
#include "gui/forms/form.h"
#include "gui/skinned/button.h"

namespace {
constexpr float kFormHeight = 150;
constexpr float kButtonWidth = 70;
constexpr float kButtonHeight = 20;
// From the button's top to the form's bottom.
constexpr float kButtonRise = 50;
constexpr int32_t kOkResult = 1;

// The form, not draggable, centred on the applet's height so the player
// finds it where the eye rests.
ImageForm* MakeMessageForm(Applet* applet, const WideString& text) {
  auto* form = New<ImageForm>(applet);
  form->setStyle({});
  form->setText(text);
  const auto width = static_cast<float>(applet->width());
  const float top = (static_cast<float>(applet->height()) - kFormHeight) / 2;
  form->setRect(MakeRectF(0, top, width, top + kFormHeight));
  auto* ok = New<Button>(form);
  ok->setText(u"OK");
  ok->setModalResult(kOkResult);
  const float left = (width - kButtonWidth) / 2, buttonTop = kFormHeight - kButtonRise;
  ok->setRect(MakeRectF(left, buttonTop, left + kButtonWidth, buttonTop + kButtonHeight));
  return form;
}
}  // namespace

int32_t ShowMessageBox(Applet* applet, const WideString& text) {
  if (!applet || applet->terminated()) return 0;
  ImageForm* form = MakeMessageForm(applet, text);
  form->show();
  const int32_t result = applet->enterModal(form);
  // A handler of the wait may have freed the form already.
  if (BaseObject::isLive(form) && !form->isDisposed()) {
    form->hide();
    form->dispose();
  }
  return result;
}
