// Frames on the Direct3D 8 device: the cooperative level and the reset of a
// lost device, clearing, the frame defaults, the lights, the scene, the two
// passes of a layered window, presenting, resizing, full screen and the
// frame read back for screenshots.
#include <algorithm>
#include <cstring>

#include "core/system/log.h"
#include "platform/d3d8/dx8_device.h"
#include "platform/device_window.h"

namespace {
// Splits the ARGB word into channels of 0 to 1; for example, 0x80FF0000 gives red 1, green 0, blue
// 0 and alpha 128/255, about 0.502.
D3DCOLORVALUE ColourValue(TColorARGB c) {
  return D3DCOLORVALUE{static_cast<float>((c >> 16) & 0xFF) / 255, static_cast<float>((c >> 8) & 0xFF) / 255,
                       static_cast<float>(c & 0xFF) / 255, static_cast<float>(c >> 24) / 255};
}

// The pointer is nulled after the release, so a second call or a later null test sees it gone.
template <typename T>
void ReleaseAndClear(T*& object) {
  if (object) object->Release();
  object = nullptr;
}
}  // namespace

bool TWin32DX8Device::isLayered() const { return WindowIsLayered(window()); }

// ---- one frame ------------------------------------------------------------------------------

void TWin32DX8Device::ApplyFrameDefaults() {
  IDirect3DDevice8* d = d3dDevice_;
  d->SetRenderState(D3DRS_STENCILENABLE, FALSE);
  d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  d->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
  // With the comparison set to always, the enabled alpha test passes every pixel, so the reference
  // value does not cull anything.
  d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_ALWAYS);
  d->SetRenderState(D3DRS_ALPHAREF, 255);
  d->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
  d->SetRenderState(D3DRS_COLORVERTEX, TRUE);
  // Lit colours come from the material set through SetMaterial, not from the vertex colours.
  d->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
  d->SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL);
  d->SetRenderState(D3DRS_SPECULARMATERIALSOURCE, D3DMCS_MATERIAL);
  d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  d->SetRenderState(D3DRS_CLIPPING, TRUE);
  d->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
  d->SetRenderState(D3DRS_FOGENABLE, FALSE);
  d->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
  d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
  d->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
}

// Each enabled entry is a directional light travelling from vector 2 towards
// vector 1.
void TWin32DX8Device::ApplyLights() {
  // Without host lighting no transform or light is touched.
  if (!hostLighting()) return;
  D3DMATRIX identity;
  for (int i = 0; i < 4; ++i) identity.m[i][i] = 1;
  d3dDevice_->SetTransform(D3DTS_WORLD, &identity);
  const TLightTable& lights = windowParts().lights;
  // Table entry i becomes Direct3D light i; disabled entries are skipped, not cleared, and this
  // sets the light's properties only.
  for (int i = 0; i < kMaxWindowLights; ++i) {
    const TLightEntry& entry = lights.entries[i];
    if (!entry.enabled) continue;
    D3DLIGHT8 light;
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = ColourValue(entry.diffuse);
    light.Specular = ColourValue(entry.specular);
    light.Ambient = ColourValue(entry.ambient);
    // The direction runs from vector 2 to vector 1; vector 2 at the origin and vector 1 at (0, 0,
    // -5) give (0, 0, -1).
    TVector4F direction = VecNormalized(VecSub(entry.vector1, entry.vector2));
    light.Direction = D3DVECTOR{direction.x, direction.y, direction.z};
    d3dDevice_->SetLight(static_cast<DWORD>(i), &light);
  }
}

void TWin32DX8Device::Render() {
  if (!d3dDevice_) return;
  bool layered = isLayered();
  // A drawn but unpresented frame is not drawn again in a normal window; a layered window has
  // nothing to present, so it renders every call.
  if (!layered && framePending()) return;
  HRESULT level = d3dDevice_->TestCooperativeLevel();
  if (FAILED(level)) {
    LogError(W("Device was lost"));
    deviceLost_ = true;
    // Only a device that Direct3D says can be reset is reset now; otherwise the next call tests
    // again.
    if (level == D3DERR_DEVICENOTRESET) ResetLostDevice();
    return;
  }
  deviceLost_ = false;
  // Quads drawn outside a scene meet the refusal they always met.
  FlushDrawing();
  d3dDevice_->BeginScene();
  TColorARGB background = hostBackground();
  // A zero background clears only depth, leaving the target as the last frame left it.
  if (background == 0) {
    d3dDevice_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  } else {
    d3dDevice_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, DeviceColor(background), 1.0f, 0);
  }
  ApplyFrameDefaults();
  ApplyLights();
  if (layered) {
    // The layered path ends its own scenes, so EndScene is called only on the other branch.
    RenderLayered();
  } else {
    RenderScene();
    d3dDevice_->EndScene();
  }
  setFramePending(true);
}

// Copies the off-screen target, through the image surface, into a buffer of
// width x height words: rows bottom-up (as the window's bitmap keeps them) or
// top-down. Only what both hold is copied.
bool TWin32DX8Device::CopyTargetRows(uint32_t* destination, int32_t width, int32_t height, bool bottomUp) {
  // Nothing is copied for a null buffer, a non-positive size or missing surfaces.
  if (!destination || !colourTarget_ || !imageSurface_ || width < 1 || height < 1) return false;
  // The render target is copied into the lockable image surface, which is then read.
  if (FAILED(d3dDevice_->CopyRects(colourTarget_, nullptr, 0, imageSurface_, nullptr))) return false;
  D3DSURFACE_DESC description;
  imageSurface_->GetDesc(&description);
  D3DLOCKED_RECT locked;
  if (FAILED(imageSurface_->LockRect(&locked, nullptr, D3DLOCK_READONLY | D3DLOCK_NOSYSLOCK))) return false;
  // Only the overlap is copied: an 800 x 600 buffer and a 640 x 480 surface give 480 rows of 640
  // words, the rest untouched.
  int32_t rows = std::min(height, static_cast<int32_t>(description.Height));
  int32_t columns = std::min(width, static_cast<int32_t>(description.Width));
  for (int32_t row = 0; row < rows; ++row) {
    // Bottom-up, surface row 0 goes to buffer row height - 1, e.g. row 599 of 600.
    int32_t to = bottomUp ? height - 1 - row : row;
    // The buffer's pitch is width words; the surface's pitch is the locked Pitch in bytes, which
    // may be wider.
    std::memcpy(destination + static_cast<size_t>(to) * static_cast<size_t>(width),
                static_cast<const uint8_t*>(locked.pBits) + static_cast<size_t>(row) * static_cast<size_t>(locked.Pitch),
                static_cast<size_t>(columns) * 4);
  }
  imageSurface_->UnlockRect();
  return true;
}

// Per-pixel alpha: the alpha pass writes only alpha (blending one, one minus
// source alpha whatever the scene asks), the colour pass only colour; the
// window's bitmap gets the colour of the one and the alpha of the other.
void TWin32DX8Device::RenderLayered() {
  TWindowSize size = WindowAppliedSize(window());
  uint32_t* bits = WindowLayeredBits(window());
  size_t count = static_cast<size_t>(std::max(size.width, 0)) * static_cast<size_t>(std::max(size.height, 0));
  // Zero-filled to the window size, so a failed alpha copy leaves alpha 0.
  alphaPass_.assign(count, 0);
  IDirect3DDevice8* d = d3dDevice_;
  d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
  d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  d->SetRenderState(D3DRS_COLORWRITEENABLE, D3DCOLORWRITEENABLE_ALPHA);
  // Set only while the alpha pass's scene is drawn.
  alphaPassActive_ = true;
  RenderScene();
  alphaPassActive_ = false;
  // Ends the scene Render began.
  d->EndScene();
  CopyTargetRows(alphaPass_.data(), size.width, size.height, true);

  d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  d->SetRenderState(D3DRS_COLORWRITEENABLE,
                    D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_GREEN | D3DCOLORWRITEENABLE_BLUE);
  d->BeginScene();
  // The colour pass starts from a cleared target and depth buffer.
  d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  RenderScene();
  d->EndScene();
  bool copied = CopyTargetRows(bits, size.width, size.height, true);
  // Cleared after both copies, so the next frame's alpha pass starts empty.
  d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  if (!bits || !copied) return;
  // Colour from the colour pass, alpha from the alpha pass: 0x00336699 with an alpha word of
  // 0x80000000 becomes 0x80336699.
  for (size_t i = 0; i < count; ++i) bits[i] = (bits[i] & 0xFFFFFF) | (alphaPass_[i] & 0xFF000000);
}

void TWin32DX8Device::Present() {
  // One present per rendered frame; the flag drops even when nothing is presented, so Render may
  // draw again.
  if (!framePending()) return;
  setFramePending(false);
  // A layered window receives its frame through its bitmap, not Present.
  if (!d3dDevice_ || deviceLost_ || isLayered()) return;
  if (d3dDevice_->Present(nullptr, nullptr, nullptr, nullptr) == D3DERR_DEVICELOST) deviceLost_ = true;
}

// ---- surfaces and buffers through a reset ---------------------------------------------------------

bool TWin32DX8Device::CreateLayeredSurfaces() {
  // Any earlier surfaces go first; a failure below keeps those already made until the next
  // release.
  ReleaseLayeredSurfaces();
  TWindowSize size = WindowAppliedSize(window());
  // Sizes are kept at least 1 for Direct3D.
  auto width = static_cast<UINT>(std::max(size.width, 1)), height = static_cast<UINT>(std::max(size.height, 1));
  if (FAILED(d3dDevice_->CreateImageSurface(width, height, D3DFMT_A8R8G8B8, &imageSurface_))) {
    LogError(W("Can't create image surface"));
    return false;
  }
  if (FAILED(d3dDevice_->CreateRenderTarget(width, height, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, TRUE,
                                            &colourTarget_))) {
    LogError(W("Can't create color buffer"));
    return false;
  }
  if (FAILED(d3dDevice_->CreateDepthStencilSurface(width, height, D3DFMT_D24X8, D3DMULTISAMPLE_NONE, &depthTarget_))) {
    LogError(W("Can't create depth buffer"));
    return false;
  }
  if (FAILED(d3dDevice_->SetRenderTarget(colourTarget_, depthTarget_))) {
    LogError(W("Can't set new render target"));
    return false;
  }
  D3DVIEWPORT8 viewport{0, 0, width, height, 0, 1};
  if (FAILED(d3dDevice_->SetViewport(&viewport))) {
    LogError(W("Can't set new viewport"));
    return false;
  }
  return true;
}

// The device's own back buffer is drawn into again before the surfaces go.
void TWin32DX8Device::ReleaseLayeredSurfaces() {
  // The back buffer becomes the target again, with no depth surface, before the surfaces it
  // replaced are released.
  if (d3dDevice_ && colourTarget_) {
    IDirect3DSurface8* back = nullptr;
    if (SUCCEEDED(d3dDevice_->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back))) {
      d3dDevice_->SetRenderTarget(back, nullptr);
      // GetBackBuffer added a reference, dropped here.
      back->Release();
    }
  }
  ReleaseAndClear(imageSurface_);
  ReleaseAndClear(colourTarget_);
  ReleaseAndClear(depthTarget_);
}

void TWin32DX8Device::ReleaseBuffers() {
  // What is held back lives in the buffers that go: it is not drawn.
  pending_.active = false;
  for (TMesh* mesh : meshes()) {
    ReleaseMeshBuffers(mesh);
    // A dynamic mesh starts its batches afresh in the new buffers.
    if (mesh->dynamic) mesh->resetBatch();
  }
  ReleaseLayeredSurfaces();
  lastMesh() = nullptr;
  lastFormat() = 8;
}

// Dynamic meshes come back empty, static ones from their memory copies;
// animated meshes have no buffers.
void TWin32DX8Device::RecreateBuffers() {
  for (TMesh* mesh : meshes()) {
    if (mesh->animated) continue;
    // Static meshes are filled only when their buffers were made.
    if (CreateMeshBuffers(mesh) && !mesh->dynamic) FillMeshBuffers(mesh);
  }
  if (isLayered()) CreateLayeredSurfaces();
}

bool TWin32DX8Device::ResetDevice() {
  // Direct3D needs default-pool resources released before Reset.
  ReleaseBuffers();
  // Built again before Reset; FullScreen changes fullScreen_ just before calling this.
  BuildPresentParameters();
  if (FAILED(d3dDevice_->Reset(&presentParameters_))) {
    deviceLost_ = true;
    return false;
  }
  deviceLost_ = false;
  // The next SetMaterial cannot compare with a material the reset dropped, so it sets it anew.
  d3dMaterialKnown_ = false;
  StartUnlit();
  RecreateBuffers();
  return true;
}

void TWin32DX8Device::ResetLostDevice() {
  // Render states are rebuilt only after a successful reset.
  if (ResetDevice()) BuildRenderStates();
}

void TWin32DX8Device::Resize() {
  // A lost device is not resized; Render resets it when it can.
  if (!d3dDevice_ || !WindowHandle(window()) || deviceLost_) return;
  // A layered window needs only new surfaces of the new size, no Reset, and is drawn at once.
  if (isLayered()) {
    CreateLayeredSurfaces();
    BuildRenderStates();
    setFramePending(true);
    Render();
    return;
  }
  if (!ResetDevice()) return;
  BuildRenderStates();
  Redraw();
}

// A mode that the adapter refuses leaves the device in its former mode.
void TWin32DX8Device::FullScreen(bool on, int32_t modeIndex) {
  if (!d3dDevice_) return;
  auto count = static_cast<int32_t>(screenModes().size());
  // -1 asks for the desktop's size and format; any other index outside the modes is ignored.
  if (modeIndex < -1 || modeIndex >= count) return;
  TFullScreenChoice choice{on, desktopWidth(), desktopHeight(), desktopFormat_};
  if (modeIndex >= 0) {
    choice.width = ScreenModeWidth(modeIndex);
    choice.height = ScreenModeHeight(modeIndex);
    WideString text = screenModes()[static_cast<size_t>(modeIndex)];
    // The text after the last "x" is the bit depth: "1024x768x32" gives "32" and so X8R8G8B8; any
    // depth but 16 or 32 leaves the device as it was.
    size_t last = text.find_last_of(u"x");
    if (choice.width <= 0 || choice.height <= 0 || last == WideString::npos) return;
    WideString bits = text.substr(last + 1);
    if (bits != u"16" && bits != u"32") return;
    choice.format = bits == u"16" ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8;
  }
  TFullScreenChoice former = fullScreen_;
  fullScreen_ = choice;
  // On failure the former choice is reset to; if that fails too the device stays lost.
  if (!ResetDevice()) {
    fullScreen_ = former;
    if (!ResetDevice()) return;
  }
  BuildRenderStates();
  Render();
}

// ---- the frame read back ----------------------------------------------------------------------------

bool TWin32DX8Device::RenderToARGB(uint32_t* destination) {
  TWindowSize size = WindowAppliedSize(window());
  return RenderToARGB(destination, size.width, size.height);
}

bool TWin32DX8Device::RenderToARGB(uint32_t* destination, int32_t width, int32_t height) {
  if (!d3dDevice_ || deviceLost_ || !destination || width < 1 || height < 1) return false;
  // The pending flag is cleared so Render draws even with an unpresented frame waiting, then
  // restored so Present behaves as before.
  bool pending = framePending();
  setFramePending(false);
  bool done = isLayered() ? RenderLayeredToBuffer(destination, width, height)
                          : RenderToTarget(destination, width, height);
  setFramePending(pending);
  return done;
}

// A layered frame is taken from the window's bitmap as the two passes left
// it, before anything clears it for the next frame.
bool TWin32DX8Device::RenderLayeredToBuffer(uint32_t* destination, int32_t width, int32_t height) {
  // Render runs both passes and leaves the frame in the window's bitmap.
  Render();
  TWindowSize size = WindowAppliedSize(window());
  const uint32_t* bits = WindowLayeredBits(window());
  if (!bits || deviceLost_) return false;
  // The bitmap is bottom-up: with a height of 600, buffer row 0 reads bitmap row 599.
  int32_t rows = std::min(height, size.height), columns = std::min(width, size.width);
  for (int32_t row = 0; row < rows; ++row) {
    std::memcpy(destination + static_cast<size_t>(row) * static_cast<size_t>(width),
                bits + static_cast<size_t>(size.height - 1 - row) * static_cast<size_t>(size.width),
                static_cast<size_t>(columns) * 4);
  }
  return true;
}

// One frame into surfaces of its own, read back rows top-down; the device's
// target and depth buffer are put back afterwards.
bool TWin32DX8Device::RenderToTarget(uint32_t* destination, int32_t width, int32_t height) {
  TWindowSize size = WindowAppliedSize(window());
  auto w = static_cast<UINT>(std::max(size.width, 1)), h = static_cast<UINT>(std::max(size.height, 1));
  IDirect3DSurface8* keptTarget = nullptr;
  IDirect3DSurface8* keptDepth = nullptr;
  // Both getters add references, released at the end.
  d3dDevice_->GetRenderTarget(&keptTarget);
  d3dDevice_->GetDepthStencilSurface(&keptDepth);
  bool done = false;
  // The layered surfaces are set aside so CopyTargetRows reads the temporary ones, and are put
  // back afterwards.
  IDirect3DSurface8* savedImage = imageSurface_;
  IDirect3DSurface8* savedColour = colourTarget_;
  imageSurface_ = nullptr;
  colourTarget_ = nullptr;
  IDirect3DSurface8* depth = nullptr;
  D3DVIEWPORT8 viewport{0, 0, w, h, 0, 1};
  if (FAILED(d3dDevice_->CreateImageSurface(w, h, D3DFMT_A8R8G8B8, &imageSurface_))) {
    LogError(W("Can't create image surface"));
  } else if (FAILED(d3dDevice_->CreateRenderTarget(w, h, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, TRUE,
                                                   &colourTarget_))) {
    LogError(W("Can't create color buffer"));
  } else if (FAILED(d3dDevice_->CreateDepthStencilSurface(w, h, D3DFMT_D24X8, D3DMULTISAMPLE_NONE, &depth))) {
    LogError(W("Can't create depth buffer"));
  } else if (FAILED(d3dDevice_->SetRenderTarget(colourTarget_, depth))) {
    LogError(W("Can't set new render target"));
  } else if (FAILED(d3dDevice_->SetViewport(&viewport))) {
    LogError(W("Can't set new viewport"));
  } else {
    // States are built again for the new target before the frame is drawn into it.
    BuildRenderStates();
    d3dDevice_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    Render();
    // The frame counts only if the device stayed usable and the copy worked.
    done = !deviceLost_ && CopyTargetRows(destination, width, height, false);
  }
  ReleaseAndClear(imageSurface_);
  ReleaseAndClear(colourTarget_);
  ReleaseAndClear(depth);
  imageSurface_ = savedImage;
  colourTarget_ = savedColour;
  // The device's former target and depth buffer are restored whether or not the frame was read.
  if (keptTarget && FAILED(d3dDevice_->SetRenderTarget(keptTarget, keptDepth))) {
    LogError(W("Can't reset render target"));
  }
  ReleaseAndClear(keptTarget);
  ReleaseAndClear(keptDepth);
  return done;
}
