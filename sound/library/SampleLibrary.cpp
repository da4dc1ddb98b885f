/*
 * Indexes the FLAC files among the embedded resources as one-shot samples and decodes them on
 * demand into SampleData. The constructor, reached once through get(), keeps each .flac name that
 * does not start with "Lp", drops the extension and any repeated name, and sorts the names
 * naturally so that numbered samples order by value. namesIn filters that sorted list by
 * categoryOf. load decodes through libFLAC from memory, tags the result with the key parsed from
 * its name, and caches it under a mutex. A name is decoded only until it first succeeds; failures
 * are not cached.
 */
#include "sound/library/SampleLibrary.h"

#include <FLAC/stream_decoder.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace brux
{
namespace
{
struct Key
{
    const char* text;
    int pitchClass;
};
// Two-letter keys come before their one-letter prefixes where it matters
// ("Bb" is tried before "B" because "Bb..." would never match "B" + "b").
constexpr Key kKeys[12] { { "C", 0 },  { "Db", 1 }, { "D", 2 },  { "Eb", 3 }, { "E", 4 },   { "F", 5 },
                          { "Gb", 6 }, { "G", 7 },  { "Ab", 8 }, { "A", 9 },  { "Bb", 10 }, { "B", 11 } };

// Case-insensitive suffix test: "Kick.FLAC" passes, and names shorter than the five-character
// extension fail. sizeof counts the terminating null, hence the minus one.
bool endsWithFlac (const std::string& fileName)
{
    static constexpr char ext[] = ".flac";
    const size_t n = sizeof (ext) - 1;
    if (fileName.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower ((unsigned char) fileName[fileName.size() - n + i]) != ext[i])
            return false;
    return true;
}

bool isDigit (char c)
{
    return c >= '0' && c <= '9';
}

// Three-way compare returning -1, 0 or 1. Digit runs compare as numbers and everything else
// compares case-insensitively, so "K9_x" sorts before "K10_x" (one significant digit against two).
// Equal values with different padding, such as "K007" and "K7", compare as 0 here.
int naturalCompare (const std::string& a, const std::string& b)
{
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size())
    {
        if (isDigit (a[i]) && isDigit (b[j]))
        {
            size_t ie = i, je = j;
            while (ie < a.size() && isDigit (a[ie]))
                ++ie;
            while (je < b.size() && isDigit (b[je]))
                ++je;
            size_t is = i, js = j;
            // Leading zeros are skipped but the last digit is always kept, so "000" counts as the
            // one-digit number 0.
            while (is + 1 < ie && a[is] == '0')
                ++is;
            while (js + 1 < je && b[js] == '0')
                ++js;
            // Fewer significant digits is the smaller number; equal lengths
            // compare digit by digit.
            if (ie - is != je - js)
                return ie - is < je - js ? -1 : 1;
            // Both runs have the same number of significant digits here, so byte order equals
            // numeric order.
            const int c = a.compare (is, ie - is, b, js, je - js);
            if (c != 0)
                return c < 0 ? -1 : 1;
            i = ie;
            j = je;
            continue;
        }
        const int ca = std::toupper ((unsigned char) a[i]);
        const int cb = std::toupper ((unsigned char) b[j]);
        if (ca != cb)
        {
            const bool an = std::isalnum (ca) != 0, bn = std::isalnum (cb) != 0;
            if (an != bn)
                return an ? 1 : -1; // punctuation sorts before letters and digits
            return ca < cb ? -1 : 1;
        }
        ++i;
        ++j;
    }
    // When one string is a prefix of the other, the shorter one sorts first.
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

// ---------------------------------------------------------------------------
// FLAC decoding from memory.

struct DecodeState
{
    const unsigned char* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
    // Overwritten by decodeFlac from its argument.
    double maxSeconds = 12.0;

    bool haveInfo = false;
    bool failed = false;
    bool reachedLimit = false;
    unsigned rate = 0, channels = 0, bits = 0;
    FLAC__uint64 total = 0; // frames the stream declares (0 = unknown)
    // s.left.size() never exceeds limit, because writeCallback takes at most limit minus the
    // frames already held; that keeps the subtraction from wrapping.
    FLAC__uint64 limit = 0; // frames to keep
    std::vector<float> left, right;
};

// Serves the in-memory buffer, at most the requested byte count per call, and reports end of
// stream once pos reaches size.
FLAC__StreamDecoderReadStatus readCallback (const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes, void* user)
{
    auto& s = *static_cast<DecodeState*> (user);
    if (s.pos >= s.size)
    {
        *bytes = 0;
        return FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
    }
    const size_t n = std::min (*bytes, s.size - s.pos);
    std::memcpy (buffer, s.data + s.pos, n);
    s.pos += n;
    *bytes = n;
    return FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
}

FLAC__bool eofCallback (const FLAC__StreamDecoder*, void* user)
{
    const auto& s = *static_cast<const DecodeState*> (user);
    return s.pos >= s.size;
}

void metadataCallback (const FLAC__StreamDecoder*, const FLAC__StreamMetadata* meta, void* user)
{
    auto& s = *static_cast<DecodeState*> (user);
    // Only the first STREAMINFO block is used.
    if (meta->type != FLAC__METADATA_TYPE_STREAMINFO || s.haveInfo)
        return;
    const auto& info = meta->data.stream_info;
    s.rate = info.sample_rate;
    s.channels = info.channels;
    s.bits = info.bits_per_sample;
    s.total = info.total_samples;
    // Unusable stream parameters fail the decode here, before any audio reaches writeCallback.
    if (s.rate == 0 || s.channels == 0 || s.bits < 4 || s.bits > 32)
    {
        s.failed = true;
        return;
    }
    s.haveInfo = true;
    // For example, 12 s at 44100 Hz caps at 529200 frames. The limit is the smaller of that cap
    // and the declared length, or the cap alone when the length is unknown.
    const auto cap = (FLAC__uint64) std::floor (s.maxSeconds * s.rate);
    s.limit = s.total > 0 ? std::min (s.total, cap) : cap;
}

// Blocks whose channel count or bit depth differ from STREAMINFO abort the decode. Only the first
// two channels are kept.
FLAC__StreamDecoderWriteStatus writeCallback (const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                              const FLAC__int32* const buffer[], void* user)
{
    auto& s = *static_cast<DecodeState*> (user);
    if (! s.haveInfo || frame->header.channels != s.channels || frame->header.bits_per_sample != s.bits)
    {
        s.failed = true;
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    // At 16 bits the scale is 1/32768, so -32768 becomes -1.0 and 32767 ends just below 1.0.
    const double scale = 1.0 / std::ldexp (1.0, (int) s.bits - 1);
    const FLAC__uint64 have = s.left.size();
    const auto take = (size_t) std::min<FLAC__uint64> (frame->header.blocksize, s.limit - have);
    for (size_t i = 0; i < take; ++i)
        s.left.push_back ((float) (buffer[0][i] * scale));
    if (s.channels >= 2)
        for (size_t i = 0; i < take; ++i)
            s.right.push_back ((float) (buffer[1][i] * scale));
    // The decode stops early only when the cap truncates the stream or its length is unknown. A
    // stream that fits is decoded to its end so that its MD5 can be checked.
    if (s.left.size() >= s.limit && (s.total == 0 || s.limit < s.total))
    {
        // Enough frames: stop here instead of decoding the rest.
        s.reachedLimit = true;
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

// Every reported error fails the decode, including errors the decoder could recover from.
void errorCallback (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* user)
{
    static_cast<DecodeState*> (user)->failed = true;
}

// Lets unique_ptr delete the decoder on each early return in decodeFlac.
struct DecoderDeleter
{
    void operator() (FLAC__StreamDecoder* d) const { FLAC__stream_decoder_delete (d); }
};
} // namespace

// ---------------------------------------------------------------------------

SampleLibrary& SampleLibrary::get()
{
    // Built on the first call; C++11 makes the initialisation of a function-local static
    // thread-safe.
    static SampleLibrary library;
    return library;
}

SampleLibrary::SampleLibrary()
{
    for (int i = 0; i < kNumEmbeddedResources; ++i)
    {
        const EmbeddedResource& r = kEmbeddedResources[i];
        const std::string fileName = r.fileName != nullptr ? r.fileName : "";
        if (! endsWithFlac (fileName))
            continue;
        const std::string name = fileName.substr (0, fileName.rfind ('.'));
        // When two resources share a name, the first one is kept.
        if (name.rfind ("Lp", 0) == 0 || resources.count (name) != 0)
            continue; // loops are not one-shots
        sampleNames.push_back (name);
        resources[name] = &r;
    }
    // naturalLess breaks ties, so the order does not depend on resource order.
    std::stable_sort (sampleNames.begin(), sampleNames.end(), naturalLess);
}

// An empty name gives an empty category.
std::string SampleLibrary::categoryOf (const std::string& name)
{
    if (name.rfind ("Lp", 0) == 0)
        return "Lp";
    return name.substr (0, std::min<size_t> (1, name.size()));
}

std::vector<std::string> SampleLibrary::namesIn (const std::string& category) const
{
    std::vector<std::string> out;
    for (const auto& n : sampleNames)
        if (categoryOf (n) == category)
            out.push_back (n);
    return out;
}

// The returned pointer is owned by the cache. A missing resource or a failed decode returns null
// without caching anything, so a later call tries again.
const SampleData* SampleLibrary::load (const std::string& name)
{
    // The lock is held through decoding, so two concurrent loads of the same name cannot both
    // decode it.
    std::lock_guard<std::mutex> guard (lock);
    if (auto it = cache.find (name); it != cache.end())
        return it->second.get();
    const auto res = resources.find (name);
    if (res == resources.end() || res->second->data == nullptr || res->second->size == 0)
        return nullptr;
    std::unique_ptr<SampleData> decoded = decodeFlac (res->second->data, res->second->size);
    if (! decoded)
        return nullptr;
    decoded->rootPitchClass = pitchClassOf (name);
    const SampleData* out = decoded.get();
    cache.emplace (name, std::move (decoded));
    return out;
}

// Splits the name on '_' and tests each token for a key letter followed by nothing or by m, m7, m9
// or 7. For example, in "S02_Dub_Fm7_Echo" the token "Echo" starts with "E" but "cho" is rejected,
// and "Fm7" then gives 5.
int SampleLibrary::pitchClassOf (const std::string& name)
{
    std::vector<std::string> tokens;
    size_t start = 0;
    while (true)
    {
        const size_t end = name.find ('_', start);
        tokens.push_back (name.substr (start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    // From the last token back to the second; the first (category and
    // number) never names a key.
    for (size_t t = tokens.size(); t-- > 1;)
    {
        const std::string& token = tokens[t];
        for (const Key& key : kKeys)
        {
            const size_t len = std::strlen (key.text);
            if (token.compare (0, len, key.text) != 0)
                continue;
            const std::string rest = token.substr (len);
            if (rest.empty() || rest == "m" || rest == "m7" || rest == "m9" || rest == "7")
                return key.pitchClass;
        }
    }
    return -1;
}

// Falls back to plain string order on ties, so "K007" and "K7" still get a fixed, strict order.
bool SampleLibrary::naturalLess (const std::string& a, const std::string& b)
{
    const int c = naturalCompare (a, b);
    return c != 0 ? c < 0 : a < b;
}

std::unique_ptr<SampleData> SampleLibrary::decodeFlac (const unsigned char* data, std::size_t size, double maxSeconds)
{
    if (data == nullptr || size == 0)
        return nullptr;
    std::unique_ptr<FLAC__StreamDecoder, DecoderDeleter> decoder (FLAC__stream_decoder_new());
    if (! decoder)
        return nullptr;
    DecodeState s;
    s.data = data;
    s.size = size;
    s.maxSeconds = maxSeconds;
    // MD5 checking has to be switched on before init_stream.
    FLAC__stream_decoder_set_md5_checking (decoder.get(), true);
    // Only the read and eof callbacks are given, so the decoder cannot seek.
    if (FLAC__stream_decoder_init_stream (decoder.get(), readCallback, nullptr, nullptr, nullptr, eofCallback,
                                          writeCallback, metadataCallback, errorCallback, &s)
        != FLAC__STREAM_DECODER_INIT_STATUS_OK)
        return nullptr;

    // Reading the metadata first sets the format and the limit before any audio block arrives.
    if (! FLAC__stream_decoder_process_until_end_of_metadata (decoder.get()) || ! s.haveInfo || s.failed)
        return nullptr;
    const bool completed = FLAC__stream_decoder_process_until_end_of_stream (decoder.get()) != 0;
    // An abort from writeCallback makes the call report failure, so an unfinished run is accepted
    // only when it stopped at the limit.
    if (s.failed || (! completed && ! s.reachedLimit))
        return nullptr;
    // A stream that stops short of the length it declares is truncated.
    if (s.total > 0 && s.left.size() < s.limit)
        return nullptr;
    // The checksum covers the whole stream, so it can only be checked when
    // all of it was decoded.
    const bool checksumOk = FLAC__stream_decoder_finish (decoder.get()) != 0;
    if (! s.reachedLimit && ! checksumOk)
        return nullptr;
    // Fewer than two frames is rejected.
    if (s.left.size() < 2)
        return nullptr;

    auto out = std::make_unique<SampleData>();
    out->sampleRate = (double) s.rate;
    out->left = std::move (s.left);
    // The trailing zero is what SampleData::frames subtracts; right is filled only for stereo or
    // wider streams, and mono leaves it empty.
    out->left.push_back (0.0f);
    if (s.channels >= 2)
    {
        out->right = std::move (s.right);
        out->right.push_back (0.0f);
    }
    return out;
}

} // namespace brux
