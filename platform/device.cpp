/*
 * Keeps the device's portable state and passes the drawing work to the back end's calls, such as
 * ApplyRenderState, SetMaterial and FlushDrawing. That state is the registry of pixmaps and
 * meshes, the render-state flags with their partner exclusion, the world matrix, the material and
 * the frame statistics. A frame runs through RenderScene, which flushes, clears per-frame state,
 * lets the host draw, adds the caret quad and counts the frame. Host queries fall back to fixed
 * defaults when no host is attached.
 */
#include "platform/device.h"

#include <algorithm>
#include <cstdio>

#include "core/system/log.h"
#include "platform/caret.h"
#include "platform/device_host.h"
#include "platform/device_window.h"

// One shared capacity object, made on first use.
TDynamicMeshCapacity& DynamicMeshCapacity() {
  static TDynamicMeshCapacity capacity;
  return capacity;
}

void TFrameStatistics::AddFrame(float time) {
  now = time;
  timeInWindow += now - lastTime;
  lastTime = now;
  framesInWindow += 1;
  // Figures update only once more than a second has gathered. For example, 61 frames over 1.01 s
  // gives about 60.4 fps. avgFps moves halfway toward each new figure instead of averaging them
  // all.
  if (timeInWindow > 1) {
    fps = static_cast<float>(framesInWindow) / timeInWindow;
    maxFps = std::max(maxFps, fps);
    avgFps = (avgFps + fps) / 2;
    timeInWindow = 0;
    framesInWindow = 0;
  }
}

// ---- construction ---------------------------------------------------------------

void TDevice::CreateOnWindow(TWindow* window) {
  inherited::Create(WindowAppletObject(window));
  LogInfo(DeviceName() + W(" device manager stared"));
  screenModes_.clear();
  window_ = window;
  // A host set earlier keeps priority over the window's host.
  if (!host_) host_ = WindowDeviceHost(window);
  pixelOffset_ = 0;
}

void TDevice::Destroy() {
  FreeAndNil(ownParts_.caret);
  screenModes_.clear();
  LogInfo(DeviceName() + W(" device manager closed"));
  inherited::Destroy();
}

// ---- window and host ----------------------------------------------------------------

TDevicePartsRef TDevice::windowParts() { return WindowDeviceParts(window_, ownParts_); }

int32_t TDevice::windowWidth() const { return WindowAppliedSize(window_).width; }
int32_t TDevice::windowHeight() const { return WindowAppliedSize(window_).height; }

float TDevice::hostScale() const { return host_ ? host_->deviceScale() : 1.0f; }
bool TDevice::hostLighting() const { return host_ ? host_->deviceLighting() : true; }
TColorARGB TDevice::hostBackground() const { return host_ ? host_->deviceBackground() : 0; }
TPixmap* TDevice::defaultSkin() { return host_ ? host_->defaultSkinPixmap(this) : nullptr; }

// ---- registry of pixmaps and meshes -----------------------------------------------------

void TDevice::UnregisterPixmap(TPixmap* pixmap) {
  // The pixmap is removed from the registry and from every stage it is bound to, so later draws
  // see null instead of a freed pixmap.
  auto it = std::find(pixmaps_.begin(), pixmaps_.end(), pixmap);
  if (it != pixmaps_.end()) pixmaps_.erase(it);
  for (TPixmap*& bound : boundPixmaps_) {
    if (bound == pixmap) bound = nullptr;
  }
}

void TDevice::UnregisterMesh(TMesh* mesh) {
  auto it = std::find(meshes_.begin(), meshes_.end(), mesh);
  if (it != meshes_.end()) meshes_.erase(it);
  if (lastMesh_ == mesh) lastMesh_ = nullptr;
  if (dynamicMesh_ == mesh) dynamicMesh_ = nullptr;
  if (dynamicMesh2_ == mesh) dynamicMesh2_ = nullptr;
}

// Each destroy call unregisters its item, which shrinks the list and ends these loops.
void TDevice::DestroyResources() {
  while (!pixmaps_.empty()) DestroyPixmap(pixmaps_.back());
  while (!meshes_.empty()) DestroyMesh(meshes_.back());
}

// ---- render states -------------------------------------------------------------------

void TDevice::SetRenderState(TRenderState state) {
  // Setting a state that is already on does nothing and is not counted.
  if (!IsRenderState(state) || stateFlags_[state]) return;
  stateChanges_ += 1;
  stateFlags_[state] = true;
  const TRenderStatePartners& partners = RenderStatePartners(state);
  // Partner states are marked off without being applied; only the state being set reaches the
  // device.
  for (int i = 0; i < partners.count; ++i) stateFlags_[partners.states[i]] = false;
  ApplyRenderState(state);
}

void TDevice::SetCulledFaces(TRenderState cull) {
  // Both cull flags are cleared first, so SetRenderState cannot skip the call and the device gets
  // the cull mode again.
  if (cull != rsCullBack && cull != rsCullFront) return;
  stateFlags_[rsCullBack] = false;
  stateFlags_[rsCullFront] = false;
  SetRenderState(cull);
}

void TDevice::saveRenderState() {
  saveArea_.flags = stateFlags_;
  saveArea_.worldMatrix = worldMatrix_;
  saveArea_.material = material_;
}

// Flags are not cleared first: a state that is on now stays on.
void TDevice::restoreRenderState() {
  FlushDrawing();
  worldMatrix_ = saveArea_.worldMatrix;
  SetMaterial(saveArea_.material);
  for (int id = 0; id < kRenderStateCount; ++id) {
    if (saveArea_.flags[id]) SetRenderState(static_cast<TRenderState>(id));
  }
}

void TDevice::BuildRenderStates() {
  for (int id = 0; id < kRecordedStateCount; ++id) BuildRenderState(static_cast<TRenderState>(id));
}

// ---- matrices and colour ------------------------------------------------------------------

void TDevice::SetWorldMatrix(const TMatrix4F& matrix) {
  worldMatrix_ = matrix;
  // The offset is added to entries (3,0) and (3,1) only while rs2D is flagged, so the matrix must
  // be set after switching to 2D. For example, pixelOffset_ 0.5 raises both entries by 0.5.
  if (stateFlags_[rs2D]) {
    worldMatrix_(3, 0) += pixelOffset_;
    worldMatrix_(3, 1) += pixelOffset_;
  }
}

void TDevice::SetColor(TColorARGB color) { SetMaterial(FlatMaterial(color)); }

// ---- frames ---------------------------------------------------------------------------

void TDevice::ResetFrameState() {
  if (dynamicMesh_) dynamicMesh_->resetBatch();
  if (dynamicMesh2_) dynamicMesh2_->resetBatch();
  triangleCount_ = 0;
  particleCount_ = 0;
  lastFormat_ = 8;
  stateChanges_ = 0;
  // Flags and bound stages are cleared each frame, so the first SetRenderState, or SetPixmap with
  // a non-null pixmap, always reaches the device.
  stateFlags_.fill(false);
  boundPixmaps_.fill(nullptr);
  lastMesh_ = nullptr;
  material_ = TMaterial{};
}

void TDevice::RenderScene() {
  // Flushes before the reset, because held quads belong to the states they were built under, and
  // again at the end so nothing stays held past the frame.
  FlushDrawing();
  ResetFrameState();
  SetWorldMatrix(IdentityMatrix4F);
  if (host_) host_->drawScene(this);
  DrawCaretQuad();
  // Without a host the last time is passed again, so the frame adds no time.
  statistics_.AddFrame(host_ ? static_cast<float>(host_->currentTime()) : statistics_.now);
  ShowDebugInfo();
  FlushDrawing();
}

void TDevice::DrawCaretQuad() {
  TCaret* caret = windowParts().caret;
  // A caret that is hidden, or not shown yet, draws nothing.
  if (!caret || caret->showCount <= 0) return;
  SetWorldMatrix(caret->worldMatrix);
  SetColor(caret->CurrentColor());
  FillRectF(MakeRectF(static_cast<float>(caret->x), static_cast<float>(caret->y),
                      static_cast<float>(caret->x + caret->width), static_cast<float>(caret->y + caret->height)),
            1);
}

void TDevice::Redraw() {
  // A frame still waiting is shown before rendering a new one, and again after if Render leaves
  // one pending.
  if (framePending_) Present();
  Render();
  if (framePending_) Present();
}

void TDevice::Tick(float deltaTime) {
  if (growRequested_) {
    GrowDynamicMesh();
    growRequested_ = false;
  }
  if (TCaret* caret = windowParts().caret) BlinkCaret(caret, deltaTime);
}

namespace {
WideString Formatted(const char* format, double value) {
  char text[64];
  // Output longer than the 64-byte buffer is cut short by snprintf.
  std::snprintf(text, sizeof text, format, value);
  return AnsiToWide(text);
}
WideString FormattedInt(const char* format, int32_t value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return AnsiToWide(text);
}
}  // namespace

void TDevice::ShowDebugInfo() {
  if (!host_ || !host_->debugInfoVisible()) return;
  host_->setDebugInfo(W("Render:"), DeviceName());
  host_->setDebugInfo(W("FPS:"), Formatted("%4.2f", statistics_.fps));
  host_->setDebugInfo(W("Avg FPS:"), Formatted("%4.2f", statistics_.avgFps));
  host_->setDebugInfo(W("Max FPS:"), Formatted("%4.2f", statistics_.maxFps));
  host_->setDebugInfo(W("Tri Count:"), FormattedInt("%6d", triangleCount_));
  host_->setDebugInfo(W("Buffer Size:"),
                      FormattedInt("%d", windowWidth()) + W("x") + FormattedInt("%d", windowHeight()));
  host_->setDebugInfo(W("Pixmap N:"), FormattedInt("%d", static_cast<int32_t>(pixmaps_.size())));
  host_->setDebugInfo(W("Mesh N:"), FormattedInt("%d", static_cast<int32_t>(meshes_.size())));
  host_->setDebugInfo(W("States:"), FormattedInt("%d", stateChanges_));
  host_->setDebugInfo(W("Particle Count:"), FormattedInt("%d", particleCount_));
}

void TDevice::LogStatistics() {
  LogInfo(W("==== Device statistics =========="));
  LogInfo(Formatted("Max FPS: %4.2f", statistics_.maxFps));
  LogInfo(Formatted("Avg FPS: %4.2f", statistics_.avgFps));
  LogInfo(W("==== Device statistics finish ==="));
}
