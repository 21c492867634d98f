#include "channels/CodePages.h"

#include "channels/SystemLocale.h"

#include <QVarLengthArray>

#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <span>

namespace {

// Names are short, so they convert on the stack; a longer text spills to the heap.
using TUCharBuffer = QVarLengthArray<UChar, 256>;
using TCodePoints = QVarLengthArray<UChar32, 8>;

constexpr std::array kCodePages = {874, 932, 936, 949, 950, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258};
constexpr int kFallbackCodePage = 1252;
// The most bytes one code point takes in any of these code pages.
constexpr int32_t kMaxCharBytes = 8;

struct TCodePageConverter {
    icu::LocalUConverterPointer converter;
    // Names are mostly plain ASCII, which every code page here keeps as it is.
    bool asciiAsIs = false;
    // An 8-bit code page converts by table, a hundred thousand names at a time.
    bool singleByte = false;
    std::array<char16_t, 256> decodeTable{};
    // Character -> byte for every character the code page holds as one byte;
    // 0 for the others (and for U+0000). In an 8-bit code page it is the
    // inverse of decodeTable.
    std::unique_ptr<uint8_t[]> encodeTable;
};

const UNormalizer2 *Nfc()
{
    UErrorCode error = U_ZERO_ERROR;
    return unorm2_getNFCInstance(&error);
}

const UNormalizer2 *Nfd()
{
    UErrorCode error = U_ZERO_ERROR;
    return unorm2_getNFDInstance(&error);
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
    const UChar replacement =
        ucnv_getMaxCharSize(args->converter) == 1 ? static_cast<UChar>(static_cast<uint8_t>(bytes[0])) : u'\uFFFD';
    ucnv_cbToUWriteUChars(args, &replacement, 1, 0, error);
}

// The character one byte decodes to alone; 0 for a lead byte of a double-byte code page.
UChar DecodeOneByte(UConverter *converter, uint8_t byte)
{
    UChar decoded[4];
    UErrorCode error = U_ZERO_ERROR;
    const char in = static_cast<char>(byte);
    const int32_t length = ucnv_toUChars(converter, decoded, 4, &in, 1, &error);
    return U_SUCCESS(error) && length == 1 ? decoded[0] : 0;
}

// The bytes ICU writes for one code point, to out (kMaxCharBytes); 0 when the
// code page does not hold it.
int32_t EncodeWithIcu(UConverter *converter, UChar32 c, char *out)
{
    UChar units[U16_MAX_LENGTH];
    int32_t length = 0;
    U16_APPEND_UNSAFE(units, length, c);
    UErrorCode error = U_ZERO_ERROR;
    const int32_t size = ucnv_fromUChars(converter, out, kMaxCharBytes, units, length, &error);
    return U_SUCCESS(error) ? size : 0;
}

bool IcuWritesAsByte(UConverter *converter, UChar c, uint8_t byte)
{
    char out[kMaxCharBytes];
    return EncodeWithIcu(converter, c, out) == 1 && static_cast<uint8_t>(out[0]) == byte;
}

void BuildTables(TCodePageConverter &entry)
{
    UConverter *converter = entry.converter.getAlias();
    entry.singleByte = ucnv_getMaxCharSize(converter) == 1;
    entry.encodeTable = std::make_unique<uint8_t[]>(0x10000);
    for (int byte = 1; byte < 256; ++byte) {
        const UChar c = DecodeOneByte(converter, static_cast<uint8_t>(byte));
        entry.decodeTable[static_cast<size_t>(byte)] = c;
        // An 8-bit code page writes back whatever it reads, the bytes ICU
        // leaves unassigned included.
        if (c != 0 && (entry.singleByte || IcuWritesAsByte(converter, c, static_cast<uint8_t>(byte))))
            entry.encodeTable[c] = static_cast<uint8_t>(byte);
    }
    entry.asciiAsIs = true;
    for (char16_t c = 1; c < 0x80; ++c)
        entry.asciiAsIs = entry.asciiAsIs && entry.decodeTable[c] == c && entry.encodeTable[c] == c;
}

void Open(int codePage, TCodePageConverter &entry)
{
    UErrorCode error = U_ZERO_ERROR;
    const QByteArray name = "windows-" + QByteArray::number(codePage);
    entry.converter.adoptInstead(ucnv_open(name.constData(), &error));
    // ICU stops at a character the code page lacks; the encoder decides what
    // becomes of it.
    ucnv_setFromUCallBack(entry.converter.getAlias(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
    ucnv_setToUCallBack(entry.converter.getAlias(), DecodeLikeWindows, nullptr, nullptr, nullptr, &error);
    if (U_FAILURE(error)) {
        entry.converter.adoptInstead(nullptr);
        return;
    }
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

bool IsAscii(QByteArrayView text)
{
    for (char c : text) {
        if (static_cast<uint8_t>(c) >= 0x80)
            return false;
    }
    return true;
}

// The byte the table holds for a character, or -1.
int TableByte(const TCodePageConverter &entry, char16_t c)
{
    const uint8_t byte = entry.encodeTable[c];
    return byte != 0 || c == 0 ? byte : -1;
}

bool HeldByTable(const TCodePageConverter &entry, QStringView name)
{
    return std::ranges::all_of(name, [&](QChar c) { return TableByte(entry, c.unicode()) >= 0; });
}

// Writes the name by table, one byte a character, as it is; false, with out
// partly written, when the table lacks one of its characters.
bool EncodeByTable(const TCodePageConverter &entry, QStringView name, char *out)
{
    for (QChar c : name) {
        const int byte = TableByte(entry, c.unicode());
        if (byte < 0)
            return false;
        *out++ = static_cast<char>(byte);
    }
    return true;
}

// The name as it is, through ICU (for the double-byte code pages); false when
// the code page lacks one of its characters.
bool EncodeAsItIs(const TCodePageConverter &entry, QStringView name, QByteArray &encoded)
{
    UConverter *converter = entry.converter.getAlias();
    encoded.resize(UCNV_GET_MAX_BYTES_FOR_STRING(name.size(), ucnv_getMaxCharSize(converter)));
    UErrorCode error = U_ZERO_ERROR;
    const int32_t length = ucnv_fromUChars(converter, encoded.data(), static_cast<int32_t>(encoded.size()),
                                           name.utf16(), static_cast<int32_t>(name.size()), &error);
    encoded.truncate(U_SUCCESS(error) ? length : 0);
    return U_SUCCESS(error);
}

// The bytes of a code point the code page holds, to out (kMaxCharBytes); 0 when it lacks it.
int32_t EncodeHeld(const TCodePageConverter &entry, UChar32 c, char *out)
{
    const int byte = c <= 0xFFFF ? TableByte(entry, static_cast<char16_t>(c)) : -1;
    if (byte >= 0) {
        out[0] = static_cast<char>(byte);
        return 1;
    }
    return entry.singleByte ? 0 : EncodeWithIcu(entry.converter.getAlias(), c, out);
}

bool Holds(const TCodePageConverter &entry, UChar32 c)
{
    char out[kMaxCharBytes];
    return EncodeHeld(entry, c, out) != 0;
}

// Whether a mark may compose with the base in front of the marks kept apart
// between them: none of those is a starter or of the mark's combining class or above.
bool ReachesBase(std::span<const UChar32> marksBetween, UChar32 mark)
{
    const uint8_t markClass = unorm2_getCombiningClass(Nfc(), mark);
    return std::ranges::none_of(marksBetween, [&](UChar32 between) {
        const uint8_t betweenClass = unorm2_getCombiningClass(Nfc(), between);
        return betweenClass == 0 || betweenClass >= markClass;
    });
}

// Appends every code point or, when the code page lacks one, nothing.
bool AppendAllHeld(const TCodePageConverter &entry, const TCodePoints &parts, QByteArray &out)
{
    const qsizetype start = out.size();
    for (UChar32 part : parts) {
        char bytes[kMaxCharBytes];
        const int32_t size = EncodeHeld(entry, part, bytes);
        if (size == 0) {
            out.truncate(start);
            return false;
        }
        out.append(bytes, size);
    }
    return true;
}

// A character the code page lacks, written as its canonical decomposition,
// composed only into characters the code page holds: Vietnamese U+1EC7 (e,
// dot below, circumflex) becomes U+00EA U+0323 in 1258. False, with nothing
// written, when the code page lacks a part.
bool AppendDecomposition(const TCodePageConverter &entry, UChar32 c, QByteArray &out)
{
    UChar decomposition[32];
    UErrorCode error = U_ZERO_ERROR;
    const int32_t length = unorm2_getDecomposition(Nfd(), c, decomposition, std::size(decomposition), &error);
    if (length <= 0 || U_FAILURE(error))
        return false;
    int32_t next = 0;
    UChar32 base = 0;
    U16_NEXT(decomposition, next, length, base);
    TCodePoints parts{base}; // the base, then the marks kept apart from it
    while (next < length) {
        UChar32 mark = 0;
        U16_NEXT(decomposition, next, length, mark);
        const UChar32 composed = ReachesBase(std::span(parts).subspan(1), mark)
            ? unorm2_composePair(Nfc(), parts.front(), mark)
            : U_SENTINEL;
        if (composed >= 0 && Holds(entry, composed))
            parts.front() = composed;
        else
            parts.append(mark);
    }
    return AppendAllHeld(entry, parts, out);
}

// One code point of a composed name: as it is, else as its decomposition;
// else a non-spacing mark is dropped and anything else becomes "?".
void AppendCharacter(const TCodePageConverter &entry, UChar32 c, QByteArray &out)
{
    char bytes[kMaxCharBytes];
    if (const int32_t size = EncodeHeld(entry, c, bytes))
        out.append(bytes, size);
    else if (!AppendDecomposition(entry, c, out) && u_charType(c) != U_NON_SPACING_MARK)
        out.append('?');
}

// A name with characters the code page lacks: composed first, so that a
// letter and a mark the code page cannot hold apart become the letter it holds.
QByteArray EncodeComposed(const TCodePageConverter &entry, QStringView name)
{
    TUCharBuffer composed;
    if (!ComposeNfc(name, composed))
        return {};
    QByteArray encoded;
    encoded.reserve(composed.size());
    const auto length = static_cast<int32_t>(composed.size());
    for (int32_t next = 0; next < length;) {
        UChar32 c = 0;
        U16_NEXT(composed.constData(), next, length, c);
        AppendCharacter(entry, c, encoded);
    }
    return encoded;
}

// Whether a byte starts a character of two bytes: a double-byte code page
// decodes such a byte alone to nothing.
bool IsLeadByte(const TCodePageConverter &entry, uint8_t byte)
{
    return !entry.singleByte && byte != 0 && entry.decodeTable[byte] == 0;
}

// A name whose every character the code page holds is written as it is, so
// that a name saves as the bytes it was read from; any other is composed.
QByteArray Encode(const TCodePageConverter &entry, QStringView name)
{
    QByteArray encoded(name.size(), Qt::Uninitialized);
    if (EncodeByTable(entry, name, encoded.data()))
        return encoded;
    if (!entry.singleByte && EncodeAsItIs(entry, name, encoded))
        return encoded;
    return EncodeComposed(entry, name);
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
    return View(decoded).toString();
}

QByteArray WideToCodePage(QStringView name, int codePage)
{
    const TCodePageConverter *entry = ConverterFor(codePage);
    if (name.isEmpty() || entry == nullptr)
        return {};
    return Encode(*entry, name);
}

qsizetype WideToAnsiPrefix(QStringView name, char *out, qsizetype maxBytes)
{
    return WideToCodePagePrefix(name, SystemAnsiCodePage(), out, maxBytes);
}

qsizetype WideToCodePagePrefix(QStringView name, int codePage, char *out, qsizetype maxBytes)
{
    const TCodePageConverter *entry = ConverterFor(codePage);
    if (name.isEmpty() || entry == nullptr || maxBytes <= 0)
        return 0;
    // Whether the name is written as it is depends on all of it, not only on its start.
    const qsizetype head = std::min(name.size(), maxBytes);
    if (HeldByTable(*entry, name.sliced(head)) && EncodeByTable(*entry, name.first(head), out))
        return head;
    const QByteArray encoded = Encode(*entry, name);
    const qsizetype count = std::min<qsizetype>(encoded.size(), maxBytes);
    std::memcpy(out, encoded.constData(), size_t(count));
    return count;
}

qsizetype WideToCodePageField(QStringView name, int codePage, char *out, qsizetype maxBytes)
{
    const qsizetype count = WideToCodePagePrefix(name, codePage, out, maxBytes);
    const TCodePageConverter *entry = ConverterFor(codePage);
    if (entry == nullptr || entry->singleByte)
        return count;
    qsizetype whole = 0;
    while (whole < count) {
        const qsizetype next = whole + (IsLeadByte(*entry, static_cast<uint8_t>(out[whole])) ? 2 : 1);
        if (next > count)
            break;
        whole = next;
    }
    return whole;
}

bool CodePageHolds(QStringView name, int codePage)
{
    const TCodePageConverter *entry = ConverterFor(codePage);
    if (name.isEmpty())
        return true;
    if (entry == nullptr)
        return false;
    if (HeldByTable(*entry, name))
        return true;
    return SameComposedText(CodePageToWide(Encode(*entry, name), codePage), name);
}

bool SameComposedText(QStringView a, QStringView b)
{
    if (a == b)
        return true;
    TUCharBuffer composedA;
    TUCharBuffer composedB;
    return ComposeNfc(a, composedA) && ComposeNfc(b, composedB) && View(composedA) == View(composedB);
}
