// The posted-message queue of the program's thread, shared by both backends:
// host_post_message and host_post_quit_message put records at its end, and a
// backend's host_peek_message takes them from its front, before the paint
// and timer messages that Windows makes up only when the queue is empty.
#pragma once

#include "host/host.h"

// The oldest posted message into *out (taken from the queue with remove);
// false when nothing is queued.
bool message_queue_front(HostMessage* out, bool remove);
bool message_queue_empty();
// Forgets every queued message (the headless backend's reset).
void message_queue_clear();
