#pragma once
// The parts of object URLs that the ORB's URL readers take apart, as plain functions of the text.
// Built in cOrbImplUrls.cpp.

#include <string>
#include <string_view>

namespace zembra::urlparts {

// A "list/key#fragment" text: the first "#" ends the part in use and the fragment follows it; the
// first "/" before that "#" ends the address list and the key follows it. key and fragment keep
// what they held when their separator is missing. Returns the address list.
std::string splitIiopAddrList(std::string_view text, std::string& key, std::string& fragment);

// What a corbaname text (the URL after "corbaname:") names: the corbaloc URL of the naming
// context (key "NameService" when the text gives none) and the stringified name to resolve in
// it, its "%" escapes decoded.
struct CorbanameTarget {
    std::string contextUrl;
    std::string name;
};
CorbanameTarget corbanameTarget(std::string_view text);

}  // namespace zembra::urlparts
