/*
 * Keeps the host's two callbacks and calls them on request. Setting an empty function brings back
 * the default, since both callers test the stored one first.
 */
#include "orb/platform/HostHooks.h"

#include <cstdio>

namespace zembra::platform {
namespace {
// Built on first use, so a handler may be set during static initialisation.
std::function<void(std::string_view)>& boxHandler() {
    static std::function<void(std::string_view)> h;
    return h;
}
std::function<void()>& pump() {
    static std::function<void()> p;
    return p;
}
}  // namespace

void setMessageBoxHandler(std::function<void(std::string_view)> handler) { boxHandler() = std::move(handler); }

void showMessageBox(std::string_view text) {
    if (auto& h = boxHandler()) {
        h(text);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
}

void setMessagePump(std::function<void()> p) { pump() = std::move(p); }

void pumpMessages() {
    if (auto& p = pump()) p();
}

}  // namespace zembra::platform
