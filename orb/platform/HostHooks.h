#pragma once
// What the host application provides in place of a windowing system: a sink for message boxes
// (default: standard error) and a pump for its pending messages, run by the event loop
// (default: nothing).

#include <functional>
#include <string_view>

namespace zembra::platform {

void setMessageBoxHandler(std::function<void(std::string_view text)> handler);
void showMessageBox(std::string_view text);

void setMessagePump(std::function<void()> pump);
void pumpMessages();

}  // namespace zembra::platform
