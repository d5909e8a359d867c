// Pixmaps, meshes, materials and drawing on the Direct3D 8 device.
#include <algorithm>
#include <cstring>

#include "core/system/log.h"
#include "platform/d3d8/dx8_device.h"
#include "platform/pixmap_source.h"

namespace {
// Device objects are kept as uintptr_t in engine structures and cast back here. A null pixmap
// gives no texture, while the two mesh helpers below need a non-null mesh.
IDirect3DTexture8* TextureOf(const TPixmap* pixmap) {
  return pixmap ? reinterpret_cast<IDirect3DTexture8*>(pixmap->deviceState().texture) : nullptr;
}
IDirect3DVertexBuffer8* VertexBufferOf(const TMesh* mesh) {
  return reinterpret_cast<IDirect3DVertexBuffer8*>(mesh->deviceVertexBuffer);
}
IDirect3DIndexBuffer8* IndexBufferOf(const TMesh* mesh) {
  return reinterpret_cast<IDirect3DIndexBuffer8*>(mesh->deviceIndexBuffer);
}

// The flexible vertex format of a layout; codes that name none draw positions only.
DWORD FVFOf(TVertexFormat format) {
  // vfFlag is masked off first, so a format carrying that bit maps like the same layout without
  // it.
  switch (format & ~vfFlag) {
    case vfPN:
      return 0x012;
    case vfPNT:
      return 0x112;
    case vfPT:
      return 0x102;
    case vfPC:
      return 0x042;
    case vfPNC:
      return 0x052;
    case vfPCT:
      return 0x142;
    case vfPNCT:
      return 0x152;
    default:
      return 0x002;
  }
}

// Uses the same masking as FVFOf. These four layouts are the ones DrawBatchNow treats as reading a
// texture.
bool HasTexCoords(TVertexFormat format) {
  TVertexFormat code = format & ~vfFlag;
  return code == vfPNT || code == vfPT || code == vfPCT || code == vfPNCT;
}

// Copies the six entries of the 2D texture matrix into the matching D3D slots. SetTextureMatrix
// uses them with a two-component texture transform.
D3DMATRIX TextureTransform(const TTextureMatrix& m) {
  D3DMATRIX t;
  t.m[0][0] = m.m[0][0];
  t.m[0][1] = m.m[0][1];
  t.m[1][0] = m.m[1][0];
  t.m[1][1] = m.m[1][1];
  t.m[2][0] = m.m[2][0];
  t.m[2][1] = m.m[2][1];
  return t;
}

D3DCOLORVALUE ColourValue(TColorARGB c) {
  // Converts ARGB bytes to 0..1 floats in D3D's r, g, b, a order. For example, 0x80FF0000 gives
  // r=1, g=0, b=0 and a about 0.502.
  return D3DCOLORVALUE{static_cast<float>((c >> 16) & 0xFF) / 255, static_cast<float>((c >> 8) & 0xFF) / 255,
                       static_cast<float>(c & 0xFF) / 255, static_cast<float>(c >> 24) / 255};
}

// Lock flags of a batch: a batch at the start discards what the buffer held,
// a later one leaves the earlier batches alone.
DWORD BatchLockFlags(int64_t start) { return start == 0 ? D3DLOCK_DISCARD : D3DLOCK_NOOVERWRITE; }
}  // namespace

// ---- pixmaps --------------------------------------------------------------------------------------

TPixmap* TWin32DX8Device::CreatePixmap(int32_t width, int32_t height) {
  // No device, a size failing validation or a failed CreateTexture each log and return null. The
  // texture is one level of 32-bit ARGB in the managed pool, which Direct3D itself restores after
  // a device loss.
  IDirect3DTexture8* texture = nullptr;
  if (!d3dDevice_ || !IsValidPixmapSize(width, height, static_cast<int32_t>(caps_.MaxTextureWidth)) ||
      FAILED(d3dDevice_->CreateTexture(static_cast<UINT>(width), static_cast<UINT>(height), 1, 0, D3DFMT_A8R8G8B8,
                                       D3DPOOL_MANAGED, &texture))) {
    LogCantCreateTexture();
    return nullptr;
  }
  auto* pixmap = New<TPixmap>(this);
  pixmap->setSize(width, height);
  pixmap->deviceState().texture = reinterpret_cast<uintptr_t>(texture);
  // Registering the pixmap lets DestroyResources free it and lets UnregisterPixmap clear any stage
  // it is bound to.
  RegisterPixmap(pixmap);
  return pixmap;
}

void TWin32DX8Device::DestroyPixmap(TPixmap* pixmap) {
  if (!pixmap) return;
  // Held quads may still sample this texture, so they are drawn before it is released. An open
  // lock is undone before the Release.
  FlushDrawing();
  UnregisterPixmap(pixmap);
  if (IDirect3DTexture8* texture = TextureOf(pixmap)) {
    if (pixmap->isLocked()) texture->UnlockRect(0);
    texture->Release();
  }
  pixmap->deviceState().texture = 0;
  pixmap->Free();
}

// Locks one rect of mip level 0 and hands back the pointer and the pitch in bytes, recording both
// in the pixmap's device state. A second lock of the same pixmap is refused. The read flag is only
// stored, since the lock flags are the same either way.
bool TWin32DX8Device::LockPixmapRectARGB(TPixmap* pixmap, const TPixmapRect& rect, bool read, uint32_t*& bits,
                                         int32_t& pitch) {
  IDirect3DTexture8* texture = TextureOf(pixmap);
  if (!texture) return false;
  if (pixmap->isLocked()) {
    LogError(W("Pixmap already locked"));
    return false;
  }
  if (!IsValidPixmapRect(*pixmap, rect)) return false;
  // Pending draws may use this texture, so they go out before the lock.
  FlushDrawing();
  // A managed texture always holds its pixels: a lock for writing reads them too.
  RECT area{rect.left, rect.top, rect.left + rect.width, rect.top + rect.height};
  D3DLOCKED_RECT locked;
  if (FAILED(texture->LockRect(0, &locked, &area, 0))) {
    LogError(W("Can't lock texture"));
    return false;
  }
  TPixmap::DeviceState& state = pixmap->deviceState();
  state.lockedBits = static_cast<uint32_t*>(locked.pBits);
  state.pitch = locked.Pitch;
  state.lockRect = rect;
  state.lockForRead = read;
  bits = state.lockedBits;
  pitch = state.pitch;
  return true;
}

void TWin32DX8Device::UnlockPixmap(TPixmap* pixmap) {
  if (!pixmap || !pixmap->isLocked()) return;
  FlushDrawing();
  if (IDirect3DTexture8* texture = TextureOf(pixmap)) texture->UnlockRect(0);
  // Only lockedBits is cleared; lockRect and lockForRead keep their values until the next lock.
  pixmap->deviceState().lockedBits = nullptr;
}

void TWin32DX8Device::SetPixmap(int32_t stage, TPixmap* pixmap) {
  // Out-of-range stages are ignored, and binding the pixmap already bound returns before any
  // flush.
  if (stage < 0 || stage >= static_cast<int32_t>(boundPixmaps().size())) return;
  TPixmap*& bound = boundPixmaps()[static_cast<size_t>(stage)];
  if (bound == pixmap) return;
  FlushDrawing();
  bound = pixmap;
  IDirect3DTexture8* texture = TextureOf(pixmap);
  // A pixmap without a texture, null included, is recorded as bound but leaves the device's
  // texture for that stage as it was.
  if (texture && d3dDevice_) d3dDevice_->SetTexture(static_cast<DWORD>(stage), texture);
}

void TWin32DX8Device::SetTextureMatrix(const TTextureMatrix& matrix) {
  // The matrix is stored even without a device, so FlushDrawing can put it back later. The device
  // always gets a two-component transform on stage 0.
  storeTextureMatrix(matrix);
  if (!d3dDevice_) return;
  d3dDevice_->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
  D3DMATRIX transform = TextureTransform(matrix);
  d3dDevice_->SetTransform(D3DTS_TEXTURE0, &transform);
}

// Direct3D's material is set again only when its colours change; the
// comparison is with what Direct3D holds, which the per-frame reset of the
// current material does not touch.
void TWin32DX8Device::SetMaterial(const TMaterial& material) {
  // Flushes only when the material differs from the current one, because the held quads were built
  // under that one.
  if (!(material == this->material())) FlushDrawing();
  // The lighting switch goes through SetRenderState, which does nothing when that state is already
  // flagged.
  SetRenderState(material.lighting ? rsLightOn : rsLightOff);
  // While d3dMaterialKnown_ is false the first call always sets the material. Only the three
  // colours are compared, so a change of lighting alone sends no new D3D material.
  bool sameColours = d3dMaterialKnown_ && d3dMaterial_.diffuse == material.diffuse &&
                     d3dMaterial_.ambient == material.ambient && d3dMaterial_.specular == material.specular;
  if (!sameColours && d3dDevice_) {
    D3DMATERIAL8 d3d;
    d3d.Diffuse = ColourValue(material.diffuse);
    d3d.Ambient = ColourValue(material.ambient);
    d3d.Specular = ColourValue(material.specular);
    d3d.Emissive = D3DCOLORVALUE{0, 0, 0, 0};
    d3d.Power = 0.5f;
    d3dDevice_->SetMaterial(&d3d);
    d3dMaterial_ = material;
    d3dMaterialKnown_ = true;
  }
  storeMaterial(material);
}

// ---- meshes -----------------------------------------------------------------------------------------

TMesh* TWin32DX8Device::CreateMesh(TVertexFormat format, int32_t vertexCount, bool indexed, int32_t indexCount,
                                   bool dynamic, bool animated, int32_t frameCount) {
  // Animated meshes live only in memory and can be made without a device; every other mesh needs
  // its device buffers at once.
  if (!IsValidMeshShape(format, vertexCount, indexed, indexCount, animated, frameCount) ||
      (!animated && !d3dDevice_)) {
    LogError(W("Can't create vertex array"));
    return nullptr;
  }
  auto* mesh = New<TMesh>(this);
  mesh->setShape(format, vertexCount, indexed, indexCount, dynamic, animated, frameCount);
  // A failed buffer creation frees the half-built mesh before it is ever registered.
  if (!animated && !CreateMeshBuffers(mesh)) {
    mesh->Free();
    return nullptr;
  }
  RegisterMesh(mesh);
  return mesh;
}

// Default-pool buffers: write-only, and dynamic for the mesh that is filled
// anew every frame.
bool TWin32DX8Device::CreateMeshBuffers(TMesh* mesh) {
  if (!d3dDevice_) return false;
  DWORD usage = mesh->dynamic ? D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC : D3DUSAGE_WRITEONLY;
  // At least one vertex is allocated. For example, a frameBytes of 0 with vertexSize 24 gives 24
  // bytes.
  auto vertexBytes = static_cast<UINT>(std::max<size_t>(mesh->frameBytes(), static_cast<size_t>(mesh->vertexSize())));
  IDirect3DVertexBuffer8* vertices = nullptr;
  if (FAILED(d3dDevice_->CreateVertexBuffer(vertexBytes, usage, FVFOf(mesh->format), D3DPOOL_DEFAULT, &vertices))) {
    LogError(W("Can't create vertex array"));
    return false;
  }
  mesh->deviceVertexBuffer = reinterpret_cast<uintptr_t>(vertices);
  if (!mesh->indexed) return true;
  IDirect3DIndexBuffer8* indices = nullptr;
  // Two bytes per 16-bit index, with at least one index: 300 indices give 600 bytes, and 0 indices
  // give 2.
  auto indexBytes = static_cast<UINT>(std::max<int64_t>(int64_t{mesh->indexCount} * 2, 2));
  if (FAILED(d3dDevice_->CreateIndexBuffer(indexBytes, usage, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &indices))) {
    LogError(W("Can't create index array"));
    // The vertex buffer already made is released, so a failure leaves both handles zero.
    ReleaseMeshBuffers(mesh);
    return false;
  }
  mesh->deviceIndexBuffer = reinterpret_cast<uintptr_t>(indices);
  return true;
}

void TWin32DX8Device::ReleaseMeshBuffers(TMesh* mesh) {
  if (IDirect3DVertexBuffer8* vertices = VertexBufferOf(mesh)) {
    // Only dynamic meshes lock device buffers; static and animated ones lock their memory copies.
    // That is why the lock flags of those meshes are left as they are.
    if (mesh->vertexLocked && mesh->dynamic) vertices->Unlock();
    vertices->Release();
  }
  if (IDirect3DIndexBuffer8* indices = IndexBufferOf(mesh)) {
    if (mesh->indexLocked && mesh->dynamic) indices->Unlock();
    indices->Release();
  }
  mesh->deviceVertexBuffer = 0;
  mesh->deviceIndexBuffer = 0;
  if (mesh->dynamic) {
    mesh->vertexLocked = false;
    mesh->indexLocked = false;
  }
  // lastMesh is cleared so SetUpStream binds the next mesh again instead of trusting released
  // buffers.
  if (lastMesh() == mesh) lastMesh() = nullptr;
}

// A static mesh's buffers get what its memory copies hold.
void TWin32DX8Device::FillMeshBuffers(TMesh* mesh) {
  IDirect3DVertexBuffer8* vertices = VertexBufferOf(mesh);
  BYTE* data = nullptr;
  // Never copies more than one frame, nor more than the memory copy holds.
  size_t bytes = std::min(mesh->vertexData.size(), mesh->frameBytes());
  if (vertices && bytes > 0 && SUCCEEDED(vertices->Lock(0, static_cast<UINT>(bytes), &data, D3DLOCK_DISCARD))) {
    std::memcpy(data, mesh->vertexData.data(), bytes);
    vertices->Unlock();
  }
  IDirect3DIndexBuffer8* indices = IndexBufferOf(mesh);
  // A negative indexCount counts as zero.
  size_t count = std::min(mesh->indexData.size(), static_cast<size_t>(std::max(mesh->indexCount, 0)));
  if (indices && count > 0 && SUCCEEDED(indices->Lock(0, static_cast<UINT>(count * 2), &data, D3DLOCK_DISCARD))) {
    std::memcpy(data, mesh->indexData.data(), count * 2);
    indices->Unlock();
  }
}

void TWin32DX8Device::DestroyMesh(TMesh* mesh) {
  if (!mesh) return;
  FlushDrawing();
  ReleaseMeshBuffers(mesh);
  UnregisterMesh(mesh);
  mesh->Free();
}

// Static and animated meshes are written in their memory copies; the
// dynamic mesh appends each batch after the previous one in its buffer.
bool TWin32DX8Device::LockMeshVertex(TMesh* mesh, int32_t count, void*& data) {
  if (!mesh || count < 0 || deviceLost_) return false;
  // On the memory path the whole copy, grown to all frames, is handed out from its start. The
  // count only decides how much UnlockMeshVertex later uploads.
  if (!mesh->dynamic || mesh->animated) {
    if (count > mesh->vertexCount) {
      LogError(W("Locked size is bigger than buffer have"));
      return false;
    }
    if (mesh->vertexData.size() < mesh->allFramesBytes()) mesh->vertexData.resize(mesh->allFramesBytes(), 0);
    mesh->batchVertices = count;
    mesh->batchFirstVertex = 0;
    mesh->vertexLocked = true;
    data = mesh->vertexData.data();
    return true;
  }
  IDirect3DVertexBuffer8* buffer = VertexBufferOf(mesh);
  D3DVERTEXBUFFER_DESC description;
  if (!buffer || FAILED(buffer->GetDesc(&description))) return false;
  int64_t size = mesh->vertexSize(), capacity = description.Size;
  // The batch starts at the first whole vertex of the current format after
  // the previous batch, when it fits there whole, in bytes and within the
  // reach of 16-bit indices; else at the start of a discarded buffer.
  int64_t start = size > 0 ? (int64_t{mesh->batchVertexEnd} + size - 1) / size : 0;
  // For example, batchVertexEnd 100 bytes with vertex size 24 rounds up to vertex 5, because
  // (100+23)/24 = 5. With capacity 2400, start 90 and count 20, 110*24 = 2640 bytes does not fit,
  // so the batch restarts at vertex 0.
  bool fits = (start + count) * size <= capacity && (!mesh->indexed || start + count <= kMaxIndexedVertices);
  if (!fits) start = 0;
  // A batch at the start discards the buffer: what is held back is drawn first.
  if (start == 0) FlushDrawing();
  // This is the last check on start, count and capacity before any lock is taken. A refusal leaves
  // the batch fields as they were.
  if (!DynamicVertexLockFits(mesh, start, count, static_cast<size_t>(capacity))) return false;
  BYTE* bytes = nullptr;
  // A zero count skips the device lock but still moves the batch position and returns true with a
  // null pointer.
  if (count > 0 && FAILED(buffer->Lock(static_cast<UINT>(start * size), static_cast<UINT>(count * size), &bytes,
                                       BatchLockFlags(start)))) {
    LogError(W("Can't lock vertex buffer"));
    return false;
  }
  mesh->batchFirstVertex = static_cast<int32_t>(start);
  mesh->batchVertices = count;
  // batchVertexEnd is in bytes, not vertices, so the next batch can round it to its own vertex
  // size.
  mesh->batchVertexEnd = static_cast<int32_t>((start + count) * size);
  mesh->vertexLocked = count > 0;
  data = bytes;
  return true;
}

void TWin32DX8Device::UnlockMeshVertex(TMesh* mesh) {
  if (!mesh || !mesh->vertexLocked) return;
  mesh->vertexLocked = false;
  IDirect3DVertexBuffer8* buffer = VertexBufferOf(mesh);
  // Animated meshes never upload here, and dynamic ones unlock the range LockMeshVertex locked.
  if (mesh->animated || !buffer) return;
  if (mesh->dynamic) {
    buffer->Unlock();
    return;
  }
  // For a static mesh, the written prefix of the memory copy is uploaded from the buffer's start
  // with DISCARD. Its size is batchVertices times vertexSize, capped by the copy's size.
  size_t bytes = std::min(static_cast<size_t>(mesh->batchVertices) * static_cast<size_t>(mesh->vertexSize()),
                          mesh->vertexData.size());
  BYTE* data = nullptr;
  if (bytes > 0 && SUCCEEDED(buffer->Lock(0, static_cast<UINT>(bytes), &data, D3DLOCK_DISCARD))) {
    std::memcpy(data, mesh->vertexData.data(), bytes);
    buffer->Unlock();
  }
}

bool TWin32DX8Device::LockMeshIndex(TMesh* mesh, int32_t count, uint16_t*& data) {
  if (!mesh || !mesh->indexed || count < 0 || deviceLost_) return false;
  if (!mesh->dynamic || mesh->animated) {
    if (count > mesh->indexCount) {
      LogError(W("Locked size is bigger than index buffer have"));
      return false;
    }
    if (mesh->indexData.size() < static_cast<size_t>(mesh->indexCount)) {
      mesh->indexData.resize(static_cast<size_t>(mesh->indexCount), 0);
    }
    mesh->batchIndices = count;
    mesh->batchFirstIndex = 0;
    mesh->indexLocked = true;
    data = mesh->indexData.data();
    return true;
  }
  IDirect3DIndexBuffer8* buffer = IndexBufferOf(mesh);
  if (!buffer) return false;
  // Indices continue right after the previous batch. For example, first index 30 with 60 indices
  // gives start 90.
  int64_t start = int64_t{mesh->batchFirstIndex} + mesh->batchIndices;
  // The batch restarts when it would reach the last index slot. With indexCount 600, start 590 and
  // count 9, 599 >= 599, so start becomes 0.
  if (start + count >= int64_t{mesh->indexCount} - 1) start = 0;
  // A restart discards the index buffer, so held quads are drawn first, even though this batch's
  // vertices may still be locked.
  if (start == 0) FlushBesideLockedVertices(mesh);
  if (!DynamicIndexLockFits(mesh, start, count, mesh->indexCount)) return false;
  BYTE* bytes = nullptr;
  if (count > 0 &&
      FAILED(buffer->Lock(static_cast<UINT>(start * 2), static_cast<UINT>(count * 2), &bytes, BatchLockFlags(start)))) {
    LogError(W("Can't lock vertex buffer"));
    return false;
  }
  mesh->batchFirstIndex = static_cast<int32_t>(start);
  mesh->batchIndices = count;
  mesh->indexLocked = count > 0;
  data = reinterpret_cast<uint16_t*>(bytes);
  return true;
}

// Indices written by hand or read from files are kept within the vertices,
// so a draw never reads past the mesh.
// The index buffer starts again (discarding what it held) while the batch's
// vertices are locked: the held quads are drawn first, between an unlock and
// a lock of the batch's vertices, which the layer keeps where they are.
void TWin32DX8Device::FlushBesideLockedVertices(TMesh* mesh) {
  // With nothing held, nothing is drawn and the vertex lock stays as it is.
  if (!pending_.active) return;
  IDirect3DVertexBuffer8* vertices = VertexBufferOf(mesh);
  const bool relock = mesh->vertexLocked && vertices;
  if (relock) vertices->Unlock();
  FlushDrawing();
  if (!relock) return;
  const int64_t size = mesh->vertexSize();
  BYTE* bytes = nullptr;
  // The batch's byte range is locked again without discarding, so what the caller already wrote
  // stays.
  if (FAILED(vertices->Lock(static_cast<UINT>(mesh->batchFirstVertex * size),
                            static_cast<UINT>(mesh->batchVertices * size), &bytes, D3DLOCK_NOOVERWRITE))) {
    // A failed relock clears vertexLocked, so UnlockMeshVertex will not unlock a buffer that is
    // not locked.
    mesh->vertexLocked = false;
  }
}

void TWin32DX8Device::UnlockMeshIndex(TMesh* mesh) {
  if (!mesh || !mesh->indexLocked) return;
  mesh->indexLocked = false;
  IDirect3DIndexBuffer8* buffer = IndexBufferOf(mesh);
  if (mesh->animated || !buffer) return;
  if (mesh->dynamic) {
    buffer->Unlock();
    return;
  }
  for (uint16_t& index : mesh->indexData) {
    // For example, with vertexCount 4 an index of 7 becomes 0.
    if (index >= mesh->vertexCount) index = 0;
  }
  BYTE* data = nullptr;
  // The whole memory copy is uploaded, not just the count that was locked.
  size_t bytes = mesh->indexData.size() * 2;
  if (bytes > 0 && SUCCEEDED(buffer->Lock(0, static_cast<UINT>(bytes), &data, D3DLOCK_DISCARD))) {
    std::memcpy(data, mesh->indexData.data(), bytes);
    buffer->Unlock();
  }
}

// ---- drawing ---------------------------------------------------------------------------------------

void TWin32DX8Device::SetUpStream(TMesh* mesh) {
  // Rebinding is skipped only when both mesh and format match. FlushDrawing and DrawLine draw the
  // dynamic mesh under a swapped format, so the format must be compared too.
  if (mesh == lastMesh() && mesh->format == lastFormat()) return;
  d3dDevice_->SetPixelShader(0);
  d3dDevice_->SetVertexShader(FVFOf(mesh->format));
  // The stride is the vertex size of the mesh's current format.
  d3dDevice_->SetStreamSource(0, VertexBufferOf(mesh), static_cast<UINT>(mesh->vertexSize()));
  if (mesh->indexed) d3dDevice_->SetIndices(IndexBufferOf(mesh), 0);
  lastMesh() = mesh;
  lastFormat() = mesh->format;
}

namespace {
D3DMATRIX ToD3D(const TMatrix4F& m) {
  D3DMATRIX out;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) out.m[row][col] = m(row, col);
  }
  return out;
}
}  // namespace

void TWin32DX8Device::DrawMesh(TMesh* mesh) {
  if (!mesh) return;
  // Placed batches of the indexed dynamic mesh are held for merging. Anything else draws what is
  // held first, so draw order is kept.
  if (mesh->batchPlaced && mesh == dynamicMesh() && mesh->indexed) {
    HoldPlacedBatch(mesh);
    return;
  }
  FlushDrawing();
  if (mesh->animated) {
    DrawMeshFrame(mesh, 0, false, mesh->frameCount, 0, 0);
    return;
  }
  DrawBatchNow(mesh);
}

void TWin32DX8Device::HoldPlacedBatch(TMesh* mesh) {
  // Triangles are counted even when nothing is held, for example without a device or with fewer
  // than 3 indices.
  addTriangles(mesh->batchIndices / 3);
  if (!d3dDevice_ || deviceLost_ || mesh->batchIndices < 3) return;
  int32_t vertexEnd = mesh->batchFirstVertex + mesh->batchVertices;
  // A batch joins the held draw when its indices directly follow the held ones and its first
  // vertex is not before theirs. For example, held indices 0..59 plus a batch starting at index 60
  // extends the count by the batch's indices.
  bool follows = pending_.active && mesh->batchFirstIndex == pending_.firstIndex + pending_.indexCount &&
                 mesh->batchFirstVertex >= pending_.firstVertex;
  if (follows) {
    pending_.indexCount += mesh->batchIndices;
    // vertexEnd grows to cover every merged batch, so the draw's vertex range spans all of them.
    pending_.vertexEnd = std::max(pending_.vertexEnd, vertexEnd);
    return;
  }
  FlushDrawing();
  // Otherwise the old run is drawn and a new one starts from this batch.
  pending_ = {true, mesh->format, mesh->batchFirstVertex, vertexEnd, mesh->batchFirstIndex, mesh->batchIndices};
}

// The held quads are in world space with final texture coordinates: drawn
// under identity matrices, which are then put back as the device holds them.
void TWin32DX8Device::FlushDrawing() {
  if (!pending_.active) return;
  // Cleared first, so a missing device or buffer drops the held quads instead of keeping them.
  pending_.active = false;
  TMesh* mesh = dynamicMesh();
  if (!d3dDevice_ || deviceLost_ || !mesh || !VertexBufferOf(mesh) || !IndexBufferOf(mesh)) return;
  // A lock of another layout may be what has the held quads drawn.
  const TVertexFormat current = mesh->format;
  // The format is swapped only for SetUpStream, so the stream uses the layout the quads were
  // written in. lastFormat then records that layout, so the next ordinary setup rebinds.
  mesh->format = pending_.format;
  SetUpStream(mesh);
  mesh->format = current;
  const D3DMATRIX identity = ToD3D(IdentityMatrix4F);
  d3dDevice_->SetTransform(D3DTS_WORLD, &identity);
  d3dDevice_->SetTransform(D3DTS_TEXTURE0, &identity);
  // The vertex range runs from firstVertex to vertexEnd. For example, 60 indices from index 0 over
  // vertices 0..39 draws 20 triangles.
  d3dDevice_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, static_cast<UINT>(pending_.firstVertex),
                                   static_cast<UINT>(pending_.vertexEnd - pending_.firstVertex),
                                   static_cast<UINT>(pending_.firstIndex), static_cast<UINT>(pending_.indexCount / 3));
  const D3DMATRIX world = ToD3D(worldMatrix());
  d3dDevice_->SetTransform(D3DTS_WORLD, &world);
  const D3DMATRIX texture = TextureTransform(textureMatrix());
  d3dDevice_->SetTransform(D3DTS_TEXTURE0, &texture);
}

void TWin32DX8Device::DrawBatchNow(TMesh* mesh) {
  if (!d3dDevice_ || deviceLost_ || !VertexBufferOf(mesh)) return;
  SetUpStream(mesh);
  // Coordinates without a pixmap read the default skin's top-left texel.
  bool skinForCall = false;
  if (!boundPixmaps()[0] && HasTexCoords(mesh->format)) {
    TPixmap* skin = defaultSkin();
    if (IDirect3DTexture8* texture = TextureOf(skin)) {
      d3dDevice_->SetTexture(0, texture);
      TTextureMatrix scale;
      // Coordinates are scaled by the skin's reciprocal size. For example, a 64x32 skin gives 1/64
      // and 1/32, and a zero size counts as 1.
      scale.m[0][0] = 1.0f / static_cast<float>(std::max(skin->width(), 1));
      scale.m[1][1] = 1.0f / static_cast<float>(std::max(skin->height(), 1));
      SetTextureMatrix(scale);
      skinForCall = true;
    }
  }
  D3DMATRIX world = ToD3D(worldMatrix());
  d3dDevice_->SetTransform(D3DTS_WORLD, &world);
  if (mesh->indexed) {
    if (mesh->batchIndices >= 3) {
      // Static meshes draw from vertex and index 0 over all their vertices; dynamic ones draw only
      // their current batch.
      UINT first = mesh->dynamic ? static_cast<UINT>(mesh->batchFirstVertex) : 0;
      UINT vertices = static_cast<UINT>(mesh->dynamic ? mesh->batchVertices : mesh->vertexCount);
      UINT startIndex = mesh->dynamic ? static_cast<UINT>(mesh->batchFirstIndex) : 0;
      d3dDevice_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, first, vertices, startIndex,
                                       static_cast<UINT>(mesh->batchIndices / 3));
    }
    // Counted even when fewer than 3 indices draw nothing.
    addTriangles(mesh->batchIndices / 3);
  } else {
    if (mesh->batchVertices >= 3) {
      d3dDevice_->DrawPrimitive(D3DPT_TRIANGLELIST, static_cast<UINT>(mesh->batchFirstVertex),
                                static_cast<UINT>(mesh->batchVertices / 3));
    }
    addTriangles(mesh->batchVertices / 3);
  }
  // The default-constructed matrix replaces the skin scale after the call, so the scale does not
  // reach later draws.
  if (skinForCall) SetTextureMatrix(TTextureMatrix{});
}

void TWin32DX8Device::DrawLine(const TVector4F* points, int32_t count, float width) {
  TMesh* mesh = dynamicMesh();
  // Lines are written into the dynamic mesh as position-colour vertices with sequential indices,
  // then drawn at once instead of held.
  if (!d3dDevice_ || !mesh || !points || count <= 0) return;
  FlushDrawing();
  SetPixmap(0, defaultSkin());
  SetRenderState(rsFilterNearest);
  SetRenderState(rsTextureModulate);
  // A fully transparent diffuse colour with a positive width draws nothing, after the skin and
  // states have already been set.
  if ((material().diffuse >> 24) == 0 && width > 0) return;
  TVertexFormat previous = mesh->format;
  // The format is swapped for the lock, so LockMeshVertex rounds to position-colour vertex sizes.
  // It is put back at the end whichever way the locks went.
  mesh->format = vfPC;
  void* memory = nullptr;
  uint16_t* indices = nullptr;
  if (LockMeshVertex(mesh, count, memory)) {
    uint32_t colour = DeviceColor(material().diffuse);
    auto* vertex = static_cast<TVertexPC*>(memory);
    for (int32_t i = 0; i < count; ++i) vertex[i] = MakeVertexPC(points[i].x, points[i].y, points[i].z, colour);
    int32_t first = mesh->batchFirstVertex;
    bool haveIndices = LockMeshIndex(mesh, count, indices);
    if (haveIndices) {
      // Indices point at the batch's own vertices: with first 10 they are 10, 11 and so on.
      for (int32_t i = 0; i < count; ++i) indices[i] = static_cast<uint16_t>(first + i);
      UnlockMeshIndex(mesh);
    }
    UnlockMeshVertex(mesh);
    if (haveIndices && count >= 2) {
      SetUpStream(mesh);
      D3DMATRIX world = ToD3D(worldMatrix());
      d3dDevice_->SetTransform(D3DTS_WORLD, &world);
      // Each pair of points is one segment and an odd last point is left out, so 5 points give 2
      // lines.
      d3dDevice_->DrawIndexedPrimitive(D3DPT_LINELIST, static_cast<UINT>(first), static_cast<UINT>(count),
                                       static_cast<UINT>(mesh->batchFirstIndex), static_cast<UINT>(count / 2));
    }
    addTriangles(count / 3);
  }
  mesh->format = previous;
}
