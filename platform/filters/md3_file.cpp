/*
 * Reads an MD3 model from a stream into its frame and tag counts and a list of surfaces, and turns
 * a packed vertex normal into a unit vector. TFileMD3::read copies everything from the stream's
 * position to its end into an Md3Bytes, which owns those bytes and one read-only memory stream
 * over them. Each part is read only after Md3Bytes::at has moved that shared stream to its offset
 * and checked that the records asked for lie inside the file. ReadSurface reads one surface and
 * hands back where the next begins, so surfaces are read as a chain in file order. Any failed
 * check throws EReadError through Damaged.
 */
#include "platform/filters/md3_file.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <string_view>

#include "core/resources/stream.h"
#include "core/streams/stream_primitives.h"
#include "core/text/exceptions.h"

namespace {
// The four bytes that begin both the model header and each surface header.
constexpr std::string_view kIdent = "IDP3";
constexpr int32_t kVersion = 15;
// Both 108-byte headers are a 4-byte ident, a 64-byte name and ten int32 fields. A triangle is
// three int32, a texture coordinate two float32, and a vertex three int16 and a packed normal.
constexpr int64_t kHeaderBytes = 108;
constexpr int64_t kFrameBytes = 56;
constexpr int64_t kTagBytes = 112;
constexpr int64_t kSurfaceHeaderBytes = 108;
constexpr int64_t kTriangleBytes = 12;
constexpr int64_t kTexCoordBytes = 8;
constexpr int64_t kVertexBytes = 8;
constexpr int kNameBytes = 64;

// Every refusal in this file ends here, as an EReadError carrying the text.
[[noreturn]] void Damaged(const std::string& what) { throw EReadError(what); }

// The whole file, read through stream primitives at checked places.
class Md3Bytes {
 public:
  // bytes_ is declared before stream_, so the vector is in place before the stream is pointed at
  // its data; reordering the members would build the stream over a vector not yet made.
  explicit Md3Bytes(std::vector<uint8_t> bytes)
      : bytes_(std::move(bytes)), stream_(bytes_.data(), static_cast<int64_t>(bytes_.size())) {}

  int64_t size() const { return static_cast<int64_t>(bytes_.size()); }
  // Places the reader at `offset`, where `count` records of `recordBytes`
  // must lie within the file.
  TStream& at(int64_t offset, int64_t count, int64_t recordBytes, const char* what) {
    // An offset equal to the size is allowed, for a part of zero records at the very end. A
    // negative count, as a damaged int32 gives, is refused before StreamFits sees it.
    if (offset < 0 || offset > size() || count < 0) Damaged(std::string("bad ") + what);
    stream_.SetPosition(offset);
    if (!StreamFits(stream_, count, recordBytes)) Damaged(std::string("bad ") + what);
    // Every part shares this one stream, so a caller must finish reading one part before asking
    // for the next.
    return stream_;
  }
  TStream& stream() { return stream_; }

 private:
  std::vector<uint8_t> bytes_;
  TReadOnlyMemoryStream stream_;
};

// Names are fixed 64-byte fields; the text ends at the first zero byte, or keeps all 64 bytes when
// there is none.
std::string ReadName(TStream& stream) {
  char name[kNameBytes] = {};
  StreamRead(stream, name, kNameBytes);
  return std::string(name, strnlen(name, kNameBytes));
}

// Any four bytes other than "IDP3" throw the given message.
void ReadIdent(TStream& stream, const char* message) {
  char ident[4] = {};
  StreamRead(stream, ident, 4);
  if (std::string_view(ident, 4) != kIdent) Damaged(message);
}

// The surface header's int32 fields after the flags, in file order; the *At offsets count from the
// surface's own start.
struct SurfaceHeader {
  int32_t frames = 0, shaders = 0, vertices = 0, triangles = 0;
  int32_t trianglesAt = 0, shadersAt = 0, texCoordsAt = 0, verticesAt = 0, endAt = 0;
};

// `offset` when it lies after the header and within the file, else `fallback`.
int64_t WithinFile(const Md3Bytes& file, int32_t offset, int64_t fallback) {
  return offset >= kHeaderBytes && offset <= file.size() ? offset : fallback;
}

// `next` receives the surface's start plus its end offset, where the caller reads the following
// surface. `start` is taken by value, so the caller may pass one variable for both.
TMD3Surface ReadSurface(Md3Bytes& file, int64_t start, int32_t modelFrames, int64_t& next) {
  TStream& header = file.at(start, 1, kSurfaceHeaderBytes, "surface offset");
  ReadIdent(header, "Incorrect MD3 surface ID (FileMD3)");
  TMD3Surface surface;
  surface.name = ReadName(header);
  StreamReadInt(header);  // flags
  SurfaceHeader h;
  // The pointers list the fields in the order the file stores them, so one loop reads all nine.
  int32_t* fields[] = {&h.frames,    &h.shaders,     &h.vertices,   &h.triangles, &h.trianglesAt,
                       &h.shadersAt, &h.texCoordsAt, &h.verticesAt, &h.endAt};
  for (int32_t* field : fields) StreamReadInt(header, *field);
  // Vertices are stored as one frame per model frame, so a surface with another frame count could
  // not be indexed by the model's frames.
  if (h.frames != modelFrames) Damaged("surface frame count differs from the model's");
  // Refusing an end under the header size makes each following surface start at least 108 bytes
  // further on, so the chain never revisits a surface.
  if (h.endAt < kSurfaceHeaderBytes) Damaged("bad surface end");
  // Shader records (68 bytes each) are only checked to fit; nothing of them is kept.
  file.at(start + h.shadersAt, h.shaders, 68, "shader offset");
  surface.vertexCount = h.vertices;

  TStream& triangles = file.at(start + h.trianglesAt, h.triangles, kTriangleBytes, "triangle offset");
  surface.triangles.resize(static_cast<size_t>(h.triangles));
  for (auto& triangle : surface.triangles) StreamReadDWords(triangles, triangle.data(), 3);

  TStream& texCoords = file.at(start + h.texCoordsAt, h.vertices, kTexCoordBytes, "texture coordinate offset");
  surface.texCoords.resize(static_cast<size_t>(h.vertices));
  for (TTexCoord& st : surface.texCoords) {
    st.u = StreamReadFloat(texCoords);
    st.v = StreamReadFloat(texCoords);
  }

  // Counted in 64 bits, so the product cannot wrap before the fit check. For example, 200 frames
  // of 1,000 vertices are 200,000 records of 8 bytes, 1.6 MB.
  const int64_t vertexRecords = int64_t{h.frames} * h.vertices;
  TStream& vertices = file.at(start + h.verticesAt, vertexRecords, kVertexBytes, "vertex offset");
  surface.vertices.resize(static_cast<size_t>(vertexRecords));
  for (TMD3Vertex& v : surface.vertices) {
    uint16_t words[4] = {};
    StreamReadWords(vertices, words, 4);
    // The first three words are read unsigned and reinterpreted as the signed coordinates; the
    // fourth stays the packed normal.
    v = {static_cast<int16_t>(words[0]), static_cast<int16_t>(words[1]), static_cast<int16_t>(words[2]), words[3]};
  }
  next = start + h.endAt;
  return surface;
}
}  // namespace

void TFileMD3::read(TStream& stream) {
  const int64_t remaining = stream.Remaining();
  // Anything shorter than a header cannot be an MD3, so it gets the wrong-file message.
  if (remaining < kHeaderBytes) Damaged("Incorrect MD3 file ID (FileMD3)");
  // Copying the rest of the stream first gives every later offset a known size to be checked
  // against.
  std::vector<uint8_t> bytes(static_cast<size_t>(remaining));
  StreamRead(stream, bytes.data(), remaining);
  Md3Bytes file(std::move(bytes));
  TStream& header = file.at(0, 1, kHeaderBytes, "header");
  ReadIdent(header, "Incorrect MD3 file ID (FileMD3)");
  if (StreamReadInt(header) != kVersion) Damaged("Incorrect MD3 version number (FileMD3)");
  // The model's name is read only to move past it.
  ReadName(header);
  StreamReadInt(header);  // flags
  frameCount_ = StreamReadInt(header);
  tagCount_ = StreamReadInt(header);
  const int32_t surfaceCount = StreamReadInt(header);
  StreamReadInt(header);  // skins
  const int32_t framesAt = StreamReadInt(header);
  const int32_t tagsAt = StreamReadInt(header);
  const int32_t surfacesAt = StreamReadInt(header);
  if (frameCount_ < 1) Damaged("an MD3 model without frames");
  if (tagCount_ < 0 || surfaceCount < 0) Damaged("bad MD3 counts");

  // The header's offsets place the parts; some exporters write frame records
  // longer than 56 bytes, so the parts need not follow each other. An offset
  // outside the file falls back to the part right after the one before it.
  const int64_t framesStart = WithinFile(file, framesAt, kHeaderBytes);
  // Frames must fit before the tags' fallback is counted from their end.
  file.at(framesStart, frameCount_, kFrameBytes, "frame count");
  // With 10 frames and a tag offset outside the file, the tags start at 108 + 10 × 56 = 668.
  const int64_t tagsStart = WithinFile(file, tagsAt, framesStart + int64_t{frameCount_} * kFrameBytes);
  file.at(tagsStart, int64_t{frameCount_} * tagCount_, kTagBytes, "tag count");
  // The tag records number frames × tags, computed in 64 bits like the vertex records.
  int64_t surfaceAt = WithinFile(file, surfacesAt, tagsStart + int64_t{frameCount_} * tagCount_ * kTagBytes);
  surfaces_.clear();
  // surfaceAt is both the start and the `next` of each call, so each surface begins where the one
  // before said it ends.
  for (int32_t i = 0; i < surfaceCount; ++i) surfaces_.push_back(ReadSurface(file, surfaceAt, frameCount_, surfaceAt));
}

// Each byte is an angle in steps of 2π/255, the high byte the latitude and the low byte the
// longitude. Packed 0 gives both angles 0 and the vector (0, 0, −1).
TVector3F decodeMD3Normal(uint16_t packed) {
  constexpr double kStep = 2 * std::numbers::pi / 255;
  const double lat = ((packed >> 8) & 0xFF) * kStep;
  const double lng = (packed & 0xFF) * kStep;
  return MakeVector3F(static_cast<float>(-std::cos(lat) * std::sin(lng)),
                      static_cast<float>(-std::sin(lat) * std::sin(lng)), static_cast<float>(-std::cos(lng)));
}
