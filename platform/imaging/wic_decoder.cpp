/*
 * Turns an encoded image in memory into 32-bit BGRA pixels through a chain of Imaging Component
 * objects: stream, decoder, first frame, format converter. The factory that starts the chain is
 * kept between calls, while the other objects are released as each decode returns. A failed step
 * returns false with no pixels and no size in the output.
 */
#include "platform/imaging/wic_decoder.h"

#include <windows.h>
#include <wincodec.h>

namespace platform {
namespace {

// Releases the interface it holds when it goes.
template <typename T>
struct Held {
  T* p = nullptr;
  Held() = default;
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  ~Held() {
    if (p) p->Release();
  }
  // Only for an empty holder: an interface already in p would be overwritten without a release.
  T** out() { return &p; }
  T* operator->() const { return p; }
};

}  // namespace

WicDecoder::~WicDecoder() {
  // The factory goes first, as its library may be unloaded once COM ends. CoUninitialize balances
  // a successful start and belongs on that same thread.
  if (factory_) factory_->Release();
  if (comStarted_) CoUninitialize();
}

bool WicDecoder::decode(std::span<const std::uint8_t> data, std::size_t maxPixels, engine::DecodedImage& out) {
  out = engine::DecodedImage{};
  if (!tried_) {
    // Set before the attempt, so a failure is remembered and later calls refuse at once.
    tried_ = true;
    // S_FALSE: COM was already started on this thread, and still counts a start.
    HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    comStarted_ = SUCCEEDED(com);
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory_))))
      factory_ = nullptr;
  }
  if (!factory_ || data.empty() || data.size() > 0xFFFFFFFFu) return false;
  Held<IWICStream> stream;
  Held<IWICBitmapDecoder> decoder;
  Held<IWICBitmapFrameDecode> frame;
  Held<IWICFormatConverter> converter;
  UINT width = 0, height = 0;
  if (FAILED(factory_->CreateStream(stream.out())) ||
      FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(data.data()), static_cast<DWORD>(data.size()))) ||
      FAILED(factory_->CreateDecoderFromStream(stream.p, nullptr, WICDecodeMetadataCacheOnDemand, decoder.out())) ||
      FAILED(decoder->GetFrame(0, frame.out())) || FAILED(frame->GetSize(&width, &height)))
    return false;
  // Checked before any pixel memory is taken.
  if (width == 0 || height == 0 || std::size_t{width} * height > maxPixels) return false;
  if (FAILED(factory_->CreateFormatConverter(converter.out())) ||
      FAILED(converter->Initialize(frame.p, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0,
                                   WICBitmapPaletteTypeCustom)))
    return false;
  out.pixels.assign(std::size_t{width} * height, 0);
  if (FAILED(converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(out.pixels.size() * 4),
                                   reinterpret_cast<BYTE*>(out.pixels.data())))) {
    out.pixels.clear();
    return false;
  }
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  return true;
}

}  // namespace platform
