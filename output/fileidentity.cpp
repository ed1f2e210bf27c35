/*
 * Turns output names into keys that tell whether two names reach one file. Identify first asks the
 * platform's IdentifyExisting. For a name not yet there, it uses the directory's identity from
 * IdentifyDirectory and the name's last part, case-folded where the directory ignores case.
 * CaseFolded decodes UTF-8 with DecodeUtf8, maps each code point through kCaseFolds and re-encodes
 * it with AppendUtf8. FindSharedFile builds one string key per name and reports the first repeated
 * key, or the first name that cannot be resolved.
 */
#include "fileidentity.h"

#include "bytepath.h"
#include "casefoldingtable.h"
#include "filelook.h"
#include "identitycalls.h"
#include "names.h"
#include "systemcalls.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>

namespace frostloom {

namespace {

std::optional<FileIdentity> Identify(const std::string &fileName, std::string *reason,
                                     std::map<std::string, DirectoryIdentity> *directories)
{
    const auto fail = [&](const std::string &why) -> std::optional<FileIdentity> {
        if (reason)
            *reason = why;
        return std::nullopt;
    };
    // An empty name is refused before any system call.
    if (fileName.empty())
        return fail("the file name is empty");
    FileIdentity existing;
    if (auto why = IdentifyExisting(fileName, &existing))
        return fail(*why);
    // An existing file is known by its own device and inode, so its directory is not looked at.
    if (existing.exists)
        return existing;
    const std::string directory = DirectoryOf(fileName);
    std::optional<DirectoryIdentity> known;
    if (directories != nullptr) {
        // The cache is used only when a map is passed; IdentityOf passes none, so each of its
        // calls resolves the directory anew.
        if (const auto found = directories->find(directory); found != directories->end())
            known = found->second;
    }
    if (!known) {
        int directoryError = 0;
        known = IdentifyDirectory(directory, &directoryError);
        // A failed directory is not cached, so a later name in the same directory asks the system
        // again.
        if (!known)
            return fail(SystemReason(directoryError));
        if (directories != nullptr)
            directories->emplace(directory, *known);
    }
    FileIdentity identity;
    identity.device = known->device;
    identity.inode = known->inode;
    identity.name = LastPartOf(fileName);
    // Folding only here means "A.png" and "a.png" collide where the directory ignores case and
    // stay apart elsewhere.
    if (known->ignoresCase)
        identity.name = CaseFolded(identity.name);
    return identity;
}

// The code points of well-formed UTF-8: no overlong form, no surrogate, nothing above U+10FFFF;
// nothing for any other bytes.
std::optional<std::u32string> DecodeUtf8(const std::string &bytes)
{
    std::u32string text;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        // The length is read from the lead byte's high bits. A continuation byte or a 11111xxx
        // byte as lead gives 0 and fails, and so does a sequence cut short by the end.
        const std::size_t length = lead < 0x80U              ? 1
                                   : (lead & 0xE0U) == 0xC0U ? 2
                                   : (lead & 0xF0U) == 0xE0U ? 3
                                   : (lead & 0xF8U) == 0xF0U ? 4
                                                             : 0;
        if (length == 0 || bytes.size() - i < length)
            return std::nullopt;
        // The mask keeps the lead's payload bits: 0x7F >> 2 is 0x1F for two bytes, 0x0F for three
        // and 0x07 for four.
        char32_t c = length == 1 ? lead : lead & (0x7FU >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0U) != 0x80U)
                return std::nullopt;
            // Each continuation byte adds six bits. For C3 A9, 0x03 << 6 | 0x29 gives 0xE9.
            c = c << 6U | (next & 0x3FU);
        }
        constexpr std::array<char32_t, 5> kLeast{0, 0, 0x80, 0x800, 0x10000};
        // kLeast holds the smallest code point each length may carry. C0 80 decodes to 0, below
        // 0x80, and is refused as overlong.
        if (c < kLeast[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return std::nullopt;
        text.push_back(c);
        i += length;
    }
    return text;
}

void AppendUtf8(std::string &out, char32_t c)
{
    const auto put = [&](std::uint32_t byte) { out.push_back(static_cast<char>(byte)); };
    // This is the inverse of DecodeUtf8: 0xE9 falls below 0x800 and becomes C3 A9.
    if (c < 0x80) {
        put(c);
    } else if (c < 0x800) {
        put(0xC0U | c >> 6U);
        put(0x80U | (c & 0x3FU));
    } else if (c < 0x10000) {
        put(0xE0U | c >> 12U);
        put(0x80U | (c >> 6U & 0x3FU));
        put(0x80U | (c & 0x3FU));
    } else {
        put(0xF0U | c >> 18U);
        put(0x80U | (c >> 12U & 0x3FU));
        put(0x80U | (c >> 6U & 0x3FU));
        put(0x80U | (c & 0x3FU));
    }
}

} // namespace

std::string CaseFolded(const std::string &name)
{
    const auto text = DecodeUtf8(name);
    // A name that is not UTF-8 has only its ASCII letters lowered, and every other byte is kept,
    // so its length stays the same.
    if (!text) {
        std::string folded = name;
        for (char &c : folded) {
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        }
        return folded;
    }
    std::string folded;
    folded.reserve(name.size());
    for (const char32_t c : *text) {
        // lower_bound needs kCaseFolds sorted by from. A code point with no entry is written back
        // unchanged.
        const auto found =
            std::lower_bound(kCaseFolds.begin(), kCaseFolds.end(), c,
                             [](const CaseFold &fold, char32_t key) { return fold.from < key; });
        AppendUtf8(folded, found != kCaseFolds.end() && found->from == c ? found->to : c);
    }
    return folded;
}

std::optional<FileIdentity> IdentityOf(const std::string &fileName, std::string *reason)
{
    return Identify(fileName, reason, nullptr);
}

std::optional<OutputProblem> FindSharedFile(const std::vector<LabelledName> &names)
{
    std::map<std::string, const LabelledName *> seen;
    // Names of one batch share their directory; it is resolved once.
    std::map<std::string, DirectoryIdentity> directories;
    for (const LabelledName &entry : names) {
        std::string reason;
        // The same directories map serves every name in the loop, so each directory is resolved
        // once.
        const auto identity = Identify(entry.fileName, &reason, &directories);
        if (!identity)
            return OutputProblem{OutputProblem::Unresolvable, Failure(entry.fileName, reason)};
        std::string key;
        // The "@" keeps an existing file's key apart from a new name's key. Device 5, inode 12
        // gives "@5:12", while "out.png" not yet there in directory 5:12 gives "5:12/out.png".
        if (identity->exists) {
            key.append("@").append(std::to_string(identity->device));
            key.append(":").append(std::to_string(identity->inode));
        } else {
            key.append(std::to_string(identity->device));
            key.append(":").append(std::to_string(identity->inode));
            key.append(1, '/').append(identity->name);
        }
        // emplace keeps the first name for a key, so the message names the earlier entry first.
        const auto [place, fresh] = seen.emplace(key, &entry);
        if (!fresh) {
            const LabelledName &first = *place->second;
            return OutputProblem{OutputProblem::SameFile,
                                 first.label + " \"" + DisplayName(first.fileName) + "\" and "
                                     + entry.label + " \"" + DisplayName(entry.fileName)
                                     + "\" name the same file"};
        }
    }
    // Reached when every key was new, including for an empty list.
    return std::nullopt;
}

} // namespace frostloom
