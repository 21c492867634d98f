#include "channels/CodePages.h"

#include "channels/SystemLocale.h"

#include <QVarLengthArray>

#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/unorm2.h>
#include <unicode/uset.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

// Names are short, so they convert on the stack; a longer text spills to the heap.
using TUCharBuffer = QVarLengthArray<UChar, 256>;

constexpr std::array kCodePages = {874,  932,  936,  949,  950,  1250, 1251,
                                   1252, 1253, 1254, 1255, 1256, 1257, 1258};
constexpr int kFallbackCodePage = 1252;

struct TCodePageConverter {
    icu::LocalUConverterPointer converter;
    // Texts of the other code pages cannot need composing, so they skip NFC.
    bool decodesToCombiningMarks = false;
    // Names are mostly plain ASCII, which every code page here keeps as it is.
    bool asciiAsIs = false;
    // An 8-bit code page converts by table, a hundred thousand names at a time.
    bool singleByte = false;
    std::array<char16_t, 256> decodeTable{};
    // Character -> byte for the characters that need no composing and are no
    // marks, so that a table lookup gives what the full conversion gives; 0
    // where the full conversion must decide.
    std::unique_ptr<uint8_t[]> encodeTable;
};

const UNormalizer2 *Nfc()
{
    UErrorCode error = U_ZERO_ERROR;
    return unorm2_getNFCInstance(&error);
}

// Lets an ICU call write into the buffer; when ICU asks for more room, grows
// the buffer and runs the call again. Leaves the buffer empty on failure.
template <typename TWrite>
bool WriteInto(TUCharBuffer &buffer, TWrite write)
{
    UErrorCode error = U_ZERO_ERROR;
    int32_t length = write(buffer.data(), static_cast<int32_t>(buffer.size()), &error);
    if (error == U_BUFFER_OVERFLOW_ERROR) {
        buffer.resize(length);
        error = U_ZERO_ERROR;
        length = write(buffer.data(), length, &error);
    }
    buffer.resize(U_SUCCESS(error) ? length : 0);
    return U_SUCCESS(error);
}

bool ComposeNfc(QStringView text, TUCharBuffer &composed)
{
    composed.resize(text.size());
    return WriteInto(composed, [&](UChar *out, int32_t capacity, UErrorCode *error) {
        return unorm2_normalize(Nfc(), text.utf16(), static_cast<int32_t>(text.size()), out, capacity, error);
    });
}

QStringView View(const TUCharBuffer &buffer)
{
    return {buffer.constData(), buffer.size()};
}

// ICU leaves a few bytes of the 8-bit tables unassigned (0xD2 in 1253, 0xCA in
// 1255, 0xA1 in 1257...) where Windows gives the code point of the same value.
// In the double-byte code pages a broken sequence becomes U+FFFD, and a
// character cut in half by the end of a fixed-size name field is dropped.
void DecodeLikeWindows(const void *, UConverterToUnicodeArgs *args, const char *bytes, int32_t,
                       UConverterCallbackReason reason, UErrorCode *error)
{
    if (reason > UCNV_IRREGULAR)
        return; // reset, close or clone: nothing to write
    const bool cutOff = *error == U_TRUNCATED_CHAR_FOUND;
    *error = U_ZERO_ERROR;
    if (cutOff)
        return;
    const UChar replacement = ucnv_getMaxCharSize(args->converter) == 1
        ? static_cast<UChar>(static_cast<uint8_t>(bytes[0]))
        : u'\uFFFD';
    ucnv_cbToUWriteUChars(args, &replacement, 1, 0, error);
}

// Whether the code page holds characters that NFC may merge into, or move
// around, the character before them (Thai, Hebrew, Arabic and Vietnamese marks).
bool DecodesToCombiningMarks(const UConverter *converter)
{
    UErrorCode error = U_ZERO_ERROR;
    const UNormalizer2 *nfc = Nfc();
    icu::LocalUSetPointer set(uset_openEmpty());
    ucnv_getUnicodeSet(converter, set.getAlias(), UCNV_ROUNDTRIP_SET, &error);
    for (int32_t item = 0; U_SUCCESS(error) && item < uset_getItemCount(set.getAlias()); ++item) {
        UChar32 first = 0;
        UChar32 last = 0;
        uset_getItem(set.getAlias(), item, &first, &last, nullptr, 0, &error);
        for (UChar32 c = first; c <= last; ++c) {
            if (!unorm2_hasBoundaryBefore(nfc, c))
                return true;
        }
    }
    return false;
}

UChar DecodeOneByte(UConverter *converter, uint8_t byte, bool &single)
{
    UChar decoded[4];
    UErrorCode error = U_ZERO_ERROR;
    const char in = static_cast<char>(byte);
    const int32_t length = ucnv_toUChars(converter, decoded, 4, &in, 1, &error);
    single = single && U_SUCCESS(error) && length == 1;
    return length > 0 ? decoded[0] : 0;
}

// Whether a character converts alone, as it is, to one byte of the code page.
bool EncodesAlone(UConverter *converter, UChar c, uint8_t byte)
{
    if (u_charType(c) == U_NON_SPACING_MARK || !unorm2_hasBoundaryBefore(Nfc(), c))
        return false;
    UErrorCode error = U_ZERO_ERROR;
    if (!unorm2_isNormalized(Nfc(), &c, 1, &error) || U_FAILURE(error))
        return false;
    char out[4];
    const int32_t length = ucnv_fromUChars(converter, out, 4, &c, 1, &error);
    return U_SUCCESS(error) && length == 1 && static_cast<uint8_t>(out[0]) == byte;
}

void BuildTables(TCodePageConverter &entry)
{
    UConverter *converter = entry.converter.getAlias();
    bool single = ucnv_getMaxCharSize(converter) == 1;
    bool ascii = true;
    for (int byte = 0; byte < 256; ++byte) {
        const UChar c = DecodeOneByte(converter, static_cast<uint8_t>(byte), single);
        entry.decodeTable[static_cast<size_t>(byte)] = c;
        if (byte > 0 && byte < 0x80)
            ascii = ascii && c == byte && EncodesAlone(converter, c, static_cast<uint8_t>(byte));
    }
    entry.asciiAsIs = ascii;
    entry.singleByte = single;
    if (!single)
        return;
    entry.encodeTable = std::make_unique<uint8_t[]>(0x10000);
    for (int byte = 1; byte < 256; ++byte) {
        const UChar c = entry.decodeTable[static_cast<size_t>(byte)];
        if (EncodesAlone(converter, c, static_cast<uint8_t>(byte)))
            entry.encodeTable[c] = static_cast<uint8_t>(byte);
    }
}

void Open(int codePage, TCodePageConverter &entry)
{
    UErrorCode error = U_ZERO_ERROR;
    const QByteArray name = "windows-" + QByteArray::number(codePage);
    entry.converter.adoptInstead(ucnv_open(name.constData(), &error));
    // Windows writes "?" for what a code page cannot hold; ICU's 8-bit tables would write 0x1A.
    ucnv_setSubstChars(entry.converter.getAlias(), "?", 1, &error);
    ucnv_setToUCallBack(entry.converter.getAlias(), DecodeLikeWindows, nullptr, nullptr, nullptr, &error);
    if (U_FAILURE(error)) {
        entry.converter.adoptInstead(nullptr);
        return;
    }
    entry.decodesToCombiningMarks = DecodesToCombiningMarks(entry.converter.getAlias());
    BuildTables(entry);
}

// Opening a converter costs far more than converting a name, and a list holds
// a hundred thousand names: each code page keeps its converter. Null if ICU
// cannot open it.
const TCodePageConverter *ConverterFor(int codePage)
{
    // A load or save asks for one code page a hundred thousand times in a row.
    thread_local int lastCodePage = 0;
    thread_local const TCodePageConverter *last = nullptr;
    if (codePage == lastCodePage && last)
        return last;
    auto known = std::ranges::find(kCodePages, codePage);
    if (known == kCodePages.end())
        known = std::ranges::find(kCodePages, kFallbackCodePage);
    thread_local std::array<TCodePageConverter, kCodePages.size()> cache;
    TCodePageConverter &entry = cache[static_cast<size_t>(known - kCodePages.begin())];
    if (!entry.converter.isValid())
        Open(*known, entry);
    if (!entry.converter.isValid())
        return nullptr;
    lastCodePage = codePage;
    last = &entry;
    return last;
}

// A list marked UTF-8 must be UTF-8: a broken text gives no name rather than a guessed one.
QString Utf8ToWide(QByteArrayView text)
{
    TUCharBuffer decoded(text.size());
    WriteInto(decoded, [&](UChar *out, int32_t capacity, UErrorCode *error) {
        int32_t length = 0;
        u_strFromUTF8(out, capacity, &length, text.data(), static_cast<int32_t>(text.size()), error);
        return length;
    });
    return View(decoded).toString();
}

// Whatever NFC could not merge into its base has no place in an 8-bit text.
void DropNonSpacingMarks(TUCharBuffer &text)
{
    const auto length = static_cast<int32_t>(text.size());
    qsizetype kept = 0;
    for (int32_t next = 0; next < length;) {
        int32_t start = next;
        UChar32 c = 0;
        U16_NEXT(text.data(), next, length, c);
        if (u_charType(c) == U_NON_SPACING_MARK)
            continue;
        while (start < next)
            text[kept++] = text[start++];
    }
    text.resize(kept);
}

bool IsAscii(QByteArrayView text)
{
    for (char c : text) {
        if (static_cast<uint8_t>(c) >= 0x80)
            return false;
    }
    return true;
}

// Encodes by table when every character allows it; false leaves it to ICU.
bool EncodeByTable(const TCodePageConverter &entry, QStringView name, char *out, qsizetype capacity)
{
    if (name.size() > capacity)
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if (c < 0x80 && entry.asciiAsIs) {
            out[i] = static_cast<char>(c);
            continue;
        }
        const uint8_t byte = entry.encodeTable ? entry.encodeTable[c] : 0;
        if (byte == 0)
            return false;
        out[i] = static_cast<char>(byte);
    }
    return true;
}

QByteArray EncodeFully(const TCodePageConverter &entry, QStringView name)
{
    TUCharBuffer composed;
    if (!ComposeNfc(name, composed))
        return {};
    DropNonSpacingMarks(composed);
    UConverter *converter = entry.converter.getAlias();
    QByteArray encoded(UCNV_GET_MAX_BYTES_FOR_STRING(composed.size(), ucnv_getMaxCharSize(converter)),
                       Qt::Uninitialized);
    UErrorCode error = U_ZERO_ERROR;
    const int32_t length = ucnv_fromUChars(converter, encoded.data(), static_cast<int32_t>(encoded.size()),
                                           composed.constData(), static_cast<int32_t>(composed.size()), &error);
    encoded.truncate(U_SUCCESS(error) ? length : 0);
    return encoded;
}

} // namespace

int CodePageForCharset(int charset)
{
    switch (charset) {
    case 134: return 936;  // GB2312
    case 136: return 950;  // Big5
    case 161: return 1253; // Greek
    case 162: return 1254; // Turkish
    case 177: return 1255; // Hebrew
    case 178: return 1256; // Arabic
    case 186: return 1257; // Baltic
    case 204: return 1251; // Russian
    case 238: return 1250; // East European
    default: return 0;
    }
}

QString AnsiToWide(QByteArrayView text, int charset)
{
    if (text.isEmpty())
        return {};
    if (charset == kUtf8Charset)
        return Utf8ToWide(text);
    if (const int codePage = CodePageForCharset(charset)) {
        QString name = CodePageToWide(text, codePage);
        if (!name.isEmpty())
            return name;
    }
    return CodePageToWide(text, SystemAnsiCodePage());
}

QByteArray WideToAnsi(QStringView name)
{
    return WideToCodePage(name, SystemAnsiCodePage());
}

QString CodePageToWide(QByteArrayView text, int codePage)
{
    const TCodePageConverter *entry = ConverterFor(codePage);
    if (text.isEmpty() || entry == nullptr)
        return {};
    if (entry->asciiAsIs && IsAscii(text))
        return QString::fromLatin1(text);
    TUCharBuffer decoded(text.size());
    if (entry->singleByte) {
        for (qsizetype i = 0; i < text.size(); ++i)
            decoded[i] = entry->decodeTable[static_cast<uint8_t>(text[i])];
    } else {
        WriteInto(decoded, [&](UChar *out, int32_t capacity, UErrorCode *error) {
            return ucnv_toUChars(entry->converter.getAlias(), out, capacity, text.data(),
                                 static_cast<int32_t>(text.size()), error);
        });
    }
    UErrorCode error = U_ZERO_ERROR;
    if (!entry->decodesToCombiningMarks
        || unorm2_isNormalized(Nfc(), decoded.constData(), static_cast<int32_t>(decoded.size()), &error))
        return View(decoded).toString();
    TUCharBuffer composed;
    ComposeNfc(View(decoded), composed);
    return View(composed).toString();
}

QByteArray WideToCodePage(QStringView name, int codePage)
{
    const TCodePageConverter *entry = ConverterFor(codePage);
    if (name.isEmpty() || entry == nullptr)
        return {};
    QByteArray encoded(name.size(), Qt::Uninitialized);
    if (EncodeByTable(*entry, name, encoded.data(), name.size()))
        return encoded;
    return EncodeFully(*entry, name);
}

qsizetype WideToAnsiPrefix(QStringView name, char *out, qsizetype maxBytes)
{
    const TCodePageConverter *entry = ConverterFor(SystemAnsiCodePage());
    if (name.isEmpty() || entry == nullptr || maxBytes <= 0)
        return 0;
    // One character more than fits: a mark behind the last byte would change it.
    const QStringView head = name.first(std::min<qsizetype>(name.size(), maxBytes + 1));
    char buffer[256];
    if (head.size() <= qsizetype(sizeof buffer) && EncodeByTable(*entry, head, buffer, head.size())) {
        const qsizetype count = std::min<qsizetype>(head.size(), maxBytes);
        std::memcpy(out, buffer, size_t(count));
        return count;
    }
    const QByteArray encoded = EncodeFully(*entry, name);
    const qsizetype count = std::min<qsizetype>(encoded.size(), maxBytes);
    std::memcpy(out, encoded.constData(), size_t(count));
    return count;
}

