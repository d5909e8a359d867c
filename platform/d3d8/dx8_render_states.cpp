// Render states as Direct3D state blocks, recorded once per build and applied
// when a state is switched on.
#include "platform/d3d8/dx8_device.h"

namespace {
D3DMATRIX ToD3D(const TMatrix4F& m) {
  D3DMATRIX out;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) out.m[row][col] = m(row, col);
  }
  return out;
}

const D3DMATRIX& Identity() {
  static const D3DMATRIX identity = ToD3D(IdentityMatrix4F);
  return identity;
}

// Stage 0's colour and alpha both: one operation on two arguments.
void StageOperation(IDirect3DDevice8* device, DWORD operation, DWORD first, DWORD second) {
  // Stage 0's colour and alpha pipelines get the same operation and arguments, so a texture mode
  // sets alpha exactly as it sets colour. For example, SELECTARG2 with DIFFUSE as both arguments
  // passes the vertex colour and alpha through unchanged.
  device->SetTextureStageState(0, D3DTSS_COLOROP, operation);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, first);
  device->SetTextureStageState(0, D3DTSS_COLORARG2, second);
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, operation);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG1, first);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG2, second);
}

// Mipmapping is switched off, and minification and magnification both use the given filter, so the
// nearest and linear states differ only in the filter value.
void Filter(IDirect3DDevice8* device, DWORD filter) {
  device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_NONE);
  device->SetTextureStageState(0, D3DTSS_MINFILTER, filter);
  device->SetTextureStageState(0, D3DTSS_MAGFILTER, filter);
}
}  // namespace

// Rebuilds one recorded state. The old block is deleted and the handle zeroed first, so a failed
// Begin or EndStateBlock leaves handle 0 and ApplyRenderState skips the block instead of applying
// a stale one. States at or beyond kRecordedStateCount have no slot and are ignored, and nothing
// is recorded without a device or while it is lost.
void TWin32DX8Device::BuildRenderState(TRenderState state) {
  if (!d3dDevice_ || deviceLost_ || state >= kRecordedStateCount) return;
  // Drawing the held-back quads here keeps their draw and transform calls out of the block about
  // to be recorded.
  FlushDrawing();
  uintptr_t& handle = stateHandles()[state];
  if (handle) d3dDevice_->DeleteStateBlock(static_cast<DWORD>(handle));
  handle = 0;
  if (FAILED(d3dDevice_->BeginStateBlock())) return;
  RecordState(state);
  DWORD token = 0;
  if (SUCCEEDED(d3dDevice_->EndStateBlock(&token))) handle = token;
}

// Called between BeginStateBlock and EndStateBlock, so the device calls made here are what the
// block captures. The frustum store is plain memory and happens once per build.
void TWin32DX8Device::RecordState(TRenderState state) {
  IDirect3DDevice8* d = d3dDevice_;
  switch (state) {
    case rs2D: {
      TMatrix4F projection = Projection2D();
      D3DMATRIX matrix = ToD3D(projection);
      d->SetTransform(D3DTS_PROJECTION, &matrix);
      d->SetTransform(D3DTS_VIEW, &Identity());
      d->SetTransform(D3DTS_WORLD, &Identity());
      // The frustum comes from the 2D projection at build time, so it follows the window size as
      // it was when the states were last built.
      windowParts().screenFrustum = FrustumFromMatrix(projection);
      // These light switches are frozen into the block, which is why ApplyRenderState switches the
      // lights again from the current table.
      if (hostLighting()) EnableWindowLights(true);
      break;
    }
    case rs3D: {
      D3DMATRIX matrix = ToD3D(Projection3D());
      d->SetTransform(D3DTS_PROJECTION, &matrix);
      d->SetTransform(D3DTS_VIEW, &Identity());
      d->SetTransform(D3DTS_WORLD, &Identity());
      if (hostLighting()) EnableWindowLights(false);
      break;
    }
    case rsLightOn:  // applied directly: the applet's lighting switch may change after recording
      break;
    case rsLightOff:
      d->SetRenderState(D3DRS_LIGHTING, FALSE);
      break;
    // Less-or-equal lets a surface drawn again at the same depth still pass.
    case rsDepthTestOn:
      d->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
      d->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
      break;
    case rsDepthTestOff:
      d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
      break;
    case rsDepthWriteOn:
      d->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
      break;
    case rsDepthWriteOff:
      d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
      break;
    // Clockwise-wound triangles are culled, so back faces here are the clockwise ones and
    // rsCullFront culls the counter-clockwise ones.
    case rsCullBack:
      d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
      break;
    case rsCullFront:
      d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
      break;
    // Only the blend factors are recorded. Blending itself is not switched on here. Additive
    // blending keeps the destination's full colour and adds the source scaled by its alpha.
    case rsBlendAdd:
      d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
      d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
      break;
    case rsBlendAlpha:
      d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
      d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
      break;
    case rsFilterNearest:
      Filter(d, D3DTEXF_POINT);
      break;
    case rsFilterLinear:
      Filter(d, D3DTEXF_LINEAR);
      break;
    case rsTextureOff:
      StageOperation(d, D3DTOP_SELECTARG2, D3DTA_DIFFUSE, D3DTA_DIFFUSE);
      break;
    // Decal takes colour and alpha from the texture alone, ignoring the vertex colour.
    case rsTextureDecal:
      StageOperation(d, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE);
      break;
    // Modulate multiplies texture by vertex colour. For example, a white texel under a mid-grey
    // diffuse gives mid-grey.
    case rsTextureModulate:
      StageOperation(d, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE);
      break;
    // States not listed record an empty block; fill mode and similar states act only in
    // ApplyRenderState.
    default:
      break;
  }
}

// The lights of one projection: each entry shines under rs2D when it is
// screen-space, else under rs3D.
void TWin32DX8Device::EnableWindowLights(bool screenSpace) {
  const TLightTable& lights = windowParts().lights;
  for (int i = 0; i < kMaxWindowLights; ++i) {
    const TLightEntry& entry = lights.entries[i];
    // A light goes on only when it is enabled in the table and belongs to the requested space.
    // Every other index below kMaxWindowLights is switched off, so lights of the other projection
    // never stay on.
    d3dDevice_->LightEnable(static_cast<DWORD>(i), entry.enabled && entry.screenSpace == screenSpace);
  }
}

// The projection states also switch the lights from the window's table as it
// is now, so that a light set after the states were recorded shines at once;
// lighting follows the applet's switch as it is when the state is applied.
void TWin32DX8Device::ApplyRenderState(TRenderState state) {
  if (!d3dDevice_) return;
  FlushDrawing();
  // Texture modes are not applied while wireframe is flagged. SetRenderState has already set this
  // state's flag by the time it gets here.
  if ((state == rsTextureDecal || state == rsTextureModulate) && RenderStateOn(rsWireframe)) return;
  if ((state == rsBlendAdd || state == rsBlendAlpha) && alphaPassActive_) return;
  // The recorded block goes first, then the live parts in the switch, so the camera view set for
  // rs3D replaces the identity view the block holds.
  if (state < kRecordedStateCount && stateHandles()[state]) {
    d3dDevice_->ApplyStateBlock(static_cast<DWORD>(stateHandles()[state]));
  }
  switch (state) {
    case rs2D:
      if (hostLighting()) EnableWindowLights(true);
      break;
    case rs3D: {
      if (hostLighting()) EnableWindowLights(false);
      D3DMATRIX view = ToD3D(windowParts().camera.view);
      d3dDevice_->SetTransform(D3DTS_VIEW, &view);
      break;
    }
    case rsLightOn:
      // Lighting goes on only if the host allows it. Otherwise the device keeps the lighting it
      // had.
      if (hostLighting()) d3dDevice_->SetRenderState(D3DRS_LIGHTING, TRUE);
      break;
    case rsWireframe:
      d3dDevice_->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
      break;
    case rsSolid:
      d3dDevice_->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
      break;
    default:
      break;
  }
}
