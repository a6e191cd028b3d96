/*
 * Holds posted messages in one first-in, first-out queue without a lock. A quit message is an
 * ordinary record with its code in wparam, so it comes out after everything posted before it.
 */
#include "host/common/message_queue.h"

#include <deque>

namespace {

std::deque<HostMessage>& queue() {
    static std::deque<HostMessage> q;
    return q;
}

}  // namespace

void host_post_message(HostWindow window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    queue().push_back(HostMessage{window, message, wparam, lparam});
}

void host_post_quit_message(int code) {
    host_post_message(HOST_NO_WINDOW, WM_QUIT, static_cast<uintptr_t>(code), 0);
}

bool message_queue_front(HostMessage* out, bool remove) {
    if (queue().empty()) return false;
    *out = queue().front();
    if (remove) queue().pop_front();
    return true;
}

bool message_queue_empty() { return queue().empty(); }

void message_queue_clear() { queue().clear(); }
