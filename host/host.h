// The seam between the system and the machine it runs on.
//
// The system's code includes this header and the C++ standard library only.
// Everything here is a plain function or a plain record; a program links
// exactly one backend (host/sdl for the real window, host/headless for tests
// and the headless runner). Texts that cross the seam are Shift-JIS, as the
// system keeps them, unless a comment says otherwise.
//
// Each section belongs to one facility; keep new declarations in their section.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>

// ---------------------------------------------------------------------------
// Program start and end
// ---------------------------------------------------------------------------

// Which program is running; the backend uses it for the window caption
// defaults and for what the event log calls the process.
struct HostProgramInfo {
    const char* name;  // "wnovari", "setup", "novari-kit"
    // For a program whose options are all the host's: --help or -h anywhere
    // on the line prints usage, then help, on standard output and ends the
    // process with 0 before anything starts (no display, no prefix made).
    const char* usage = nullptr;
    const char* help = nullptr;
};

// Parses and removes the host's own options from argv (--prefix DIR, --medium DIR and, in
// the headless backend, --script FILE and --log FILE), sets up the
// file-system view and the backend. Returns false with a message on stderr
// when the host cannot start (the caller exits with 1).
bool host_start(int* argc, char** argv, const HostProgramInfo* info);

// Ends the process with the code: records it in the event log, shuts the
// backend down and calls the standard exit, so open streams are flushed.
[[noreturn]] void host_exit(int code);

// ---------------------------------------------------------------------------
// Event log: what a person would notice (boxes and answers, music, files
// loaded and written, the exit code). The headless backend keeps it for the
// tests and writes it to --log FILE; the SDL backend writes it to stderr only
// when NOVARI_LOG is set. Lines are UTF-8.
// ---------------------------------------------------------------------------

void host_log(const char* format, ...) __attribute__((format(__printf__, 1, 2)));
void host_vlog(const char* format, va_list args) __attribute__((format(__printf__, 1, 0)));

// A line the system writes to its standard output (as the original's
// console output), flushed at once; the text ends in its own line end.
void host_write_stdout(const char* text);

// ---------------------------------------------------------------------------
// Text encoding (code page 932)
// ---------------------------------------------------------------------------

// Converts a UTF-8 literal of the system's own texts to Shift-JIS once and
// keeps the result for the life of the process: SJ("…") stands wherever
// the system has a Shift-JIS text constant (sources are UTF-8, and so are
// plain literals).
const char* host_sjis(const char* utf8);
#define SJ(text) host_sjis(reinterpret_cast<const char*>(text))

// Shift-JIS to UTF-8 for logs, window captions and host widgets. A byte
// sequence that does not decode becomes U+FFFD. Always terminates out
// (when out_size > 0); returns the length written.
size_t host_sjis_to_utf8(const char* sjis, char* out, size_t out_size);

// UTF-8 to Shift-JIS; returns false when a character has no code-page-932
// form (out then holds what was converted up to it).
bool host_utf8_to_sjis(const char* utf8, char* out, size_t out_size);

// ---------------------------------------------------------------------------
// Windows and messages
// ---------------------------------------------------------------------------

using HostWindow = uint32_t;  // 0 = no window
constexpr HostWindow HOST_NO_WINDOW = 0;

struct HostMessage {
    HostWindow window;
    uint32_t message;
    uintptr_t wparam;
    intptr_t lparam;
};

// Message numbers as the system names them.
constexpr uint32_t WM_NULL = 0x0000;
constexpr uint32_t WM_CREATE = 0x0001;
constexpr uint32_t WM_DESTROY = 0x0002;
constexpr uint32_t WM_MOVE = 0x0003;
constexpr uint32_t WM_SIZE = 0x0005;
constexpr uint32_t WM_ACTIVATE = 0x0006;
constexpr uint32_t WM_SETFOCUS = 0x0007;
constexpr uint32_t WM_KILLFOCUS = 0x0008;
constexpr uint32_t WM_PAINT = 0x000F;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_ACTIVATEAPP = 0x001C;
// After the window moved (by the program or by the player): sent by
// host_move_window, posted when the window manager moved it.
constexpr uint32_t WM_WINDOWPOSCHANGING = 0x0046;  // lParam: HostWindowPos*, see below
constexpr uint32_t WM_WINDOWPOSCHANGED = 0x0047;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_CHAR = 0x0102;
constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
constexpr uint32_t WM_SYSKEYUP = 0x0105;
constexpr uint32_t WM_INITDIALOG = 0x0110;
constexpr uint32_t WM_COMMAND = 0x0111;
constexpr uint32_t WM_SYSCOMMAND = 0x0112;
constexpr uint32_t WM_TIMER = 0x0113;
constexpr uint32_t WM_INITMENU = 0x0116;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
constexpr uint32_t WM_MBUTTONUP = 0x0208;
// The wheel: the high word of wParam holds the turn as a signed multiple of
// WHEEL_DELTA (positive away from the player), the low word the MK_ flags;
// lParam the pointer's client position, as in the other mouse messages.
constexpr uint32_t WM_MOUSEWHEEL = 0x020A;
constexpr int WHEEL_DELTA = 120;
constexpr uint32_t MM_MCINOTIFY = 0x03B9;
constexpr uint32_t WM_USER = 0x0400;

// Posts a message to the thread's queue (PostMessageA).
void host_post_message(HostWindow window, uint32_t message, uintptr_t wparam, intptr_t lparam);
// PostQuitMessage: a WM_QUIT with the code in wparam comes out of the queue
// after the messages already posted.
void host_post_quit_message(int code);
// PeekMessageA: takes (remove) or looks at the next message; false when the
// queue is empty. The backend turns its own events into messages here.
bool host_peek_message(HostMessage* out, bool remove);
// Blocks until a message is queued or a tick happened since the previous
// call; returns at once if one already did. Every polling loop calls it at
// the end of each pass.
void host_idle();

// The procedure that every dispatched message of the thread goes to (the
// system has one main window per program, and its procedure sees them all).
using HostWindowProc = intptr_t (*)(HostWindow window, uint32_t message, uintptr_t wparam, intptr_t lparam);
void host_set_window_proc(HostWindowProc proc);
// A window timer's procedure, carried in the lParam of its WM_TIMER message
// (a timer set without a window).
using HostTimerProc = void (*)(HostWindow window, uint32_t message, uintptr_t id, uint32_t time);
// DispatchMessageA: a WM_TIMER with a timer procedure in lParam calls that
// procedure; every other message goes to the window procedure. Gives its result
// (0 when no procedure is set).
intptr_t host_dispatch_message(const HostMessage* msg);
// SendMessageA: the window procedure called at once, outside the queue.
intptr_t host_send_message(HostWindow window, uint32_t message, uintptr_t wparam, intptr_t lparam);
// DefWindowProcA: what Windows does with a message no handler claimed. WM_CLOSE
// destroys the window, which sends it WM_DESTROY; everything else gives 0.
intptr_t host_default_window_proc(HostWindow window, uint32_t message, uintptr_t wparam, intptr_t lparam);

// ---------------------------------------------------------------------------
// Message boxes
// ---------------------------------------------------------------------------

constexpr uint32_t MB_OK = 0x0000;
constexpr uint32_t MB_OKCANCEL = 0x0001;
constexpr uint32_t MB_YESNO = 0x0004;
constexpr uint32_t MB_ICONSTOP = 0x0010;
constexpr uint32_t MB_ICONQUESTION = 0x0020;
constexpr uint32_t MB_ICONEXCLAMATION = 0x0030;
constexpr uint32_t MB_ICONINFORMATION = 0x0040;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// MessageBoxA: modal; text and caption in Shift-JIS. Window messages keep
// being dispatched while the box is up. Gives IDOK, IDCANCEL, IDYES or IDNO.
// The headless backend takes the answer from its script and logs the caption,
// the text and the answer.
int host_message_box(HostWindow owner, const char* text, const char* caption, uint32_t style);

// ---------------------------------------------------------------------------
// Files: the file-system view. Paths are Windows paths (drive letters,
// backslashes, any case); the view maps them onto host paths. A path that
// would leave its drive's root or reach outside the mapped drives behaves as
// a missing file.
// ---------------------------------------------------------------------------

constexpr size_t HOST_MAX_PATH = 260;

// fopen on a Windows path (relative paths to the current directory).
// Gives null, with errno set, like fopen.
FILE* host_fopen(const char* path, const char* mode);

// The host path of a Windows path; false when the path is refused or too long.
// For a path that does not exist yet, the missing last components keep the
// case they were given in.
bool host_map_path(const char* path, char* host_path, size_t host_path_size);

// GetCurrentDirectoryA / SetCurrentDirectoryA: a Windows path such as "D:\".
size_t host_get_current_directory(char* out, size_t out_size);
bool host_set_current_directory(const char* path);
// GetWindowsDirectoryA / GetSystemDirectoryA: "C:\WINDOWS", "C:\WINDOWS\SYSTEM".
size_t host_get_windows_directory(char* out, size_t out_size);
size_t host_get_system_directory(char* out, size_t out_size);

bool host_create_directory(const char* path);
bool host_remove_directory(const char* path);
bool host_delete_file(const char* path);
// CopyFileA: fail_if_exists as in Windows; the copy is written safely.
bool host_copy_file(const char* from, const char* to, bool fail_if_exists);
bool host_file_exists(const char* path);
bool host_directory_exists(const char* path);
// SetFileAttributesA with FILE_ATTRIBUTE_NORMAL (0x80) or READONLY (0x01):
// the owner's write permission follows the read-only bit.
bool host_set_file_attributes(const char* path, uint32_t attributes);

// Writes a whole file safely: to a new file beside it, flushed and synced,
// then renamed over the old one. False, with the old file untouched, when any
// step fails (a read-only file is not overwritten). The event log gets
// "write PATH" (the path as given) for each file written, copies included.
bool host_write_file(const char* path, const void* data, size_t size);

// FindFirstFileA / FindNextFileA over one directory with a pattern of '*'
// and '?' in its last component (case-insensitive).
struct HostFindData {
    char name[HOST_MAX_PATH];  // the entry's name as stored
    bool is_directory;
    uint64_t size;
};
using HostFindHandle = void*;  // null = nothing found
HostFindHandle host_find_first(const char* pattern, HostFindData* out);
bool host_find_next(HostFindHandle handle, HostFindData* out);
void host_find_close(HostFindHandle handle);

// ---------------------------------------------------------------------------
// Private-profile files (settings). A file name without a directory lives in
// the Windows directory, as on Windows.
// ---------------------------------------------------------------------------

// GetPrivateProfileStringA for one key (section and key not null). Gives the
// number of bytes copied, not counting the terminator.
uint32_t host_get_profile_string(const char* section, const char* key, const char* fallback, char* out,
                                 uint32_t out_size, const char* file);
// GetPrivateProfileIntA.
uint32_t host_get_profile_int(const char* section, const char* key, int32_t fallback, const char* file);
// WritePrivateProfileStringA: a null value removes the key, a null key the
// section. Gives false when the file could not be written (it is unchanged).
bool host_write_profile_string(const char* section, const char* key, const char* value, const char* file);

// ---------------------------------------------------------------------------
// Time
// ---------------------------------------------------------------------------

// GetLocalTime.
struct HostDateTime {
    uint16_t year, month, day_of_week, day, hour, minute, second, milliseconds;
};
void host_local_time(HostDateTime* out);

// ---------------------------------------------------------------------------
// Tick timer (the multimedia timer and the window timer)
// ---------------------------------------------------------------------------

// GetTickCount: milliseconds since the host started (virtual time headless).
uint32_t host_tick_count_ms();

// timeGetDevCaps: the periods the periodic timer can run at, in ms.
struct HostTimerCaps {
    uint32_t period_min;
    uint32_t period_max;
};
bool host_timer_caps(HostTimerCaps* out);
// timeBeginPeriod / timeEndPeriod.
bool host_timer_begin_period(uint32_t period_ms);
void host_timer_end_period(uint32_t period_ms);
// timeSetEvent (periodic) / timeKillEvent. The callback runs on the timer's
// own thread in the SDL backend; 0 = refused.
using HostTickCallback = void (*)();
uint32_t host_timer_start(uint32_t period_ms, HostTickCallback callback);
void host_timer_stop(uint32_t id);

// SetTimer / KillTimer without a window: every period a WM_TIMER with the
// procedure in lParam comes out of the queue when it is otherwise empty, so the
// procedure runs on the main thread from message dispatch. 0 = refused.
uint32_t host_set_window_timer(uint32_t event_id, uint32_t period_ms, HostTimerProc proc);
void host_kill_window_timer(uint32_t id);

// ---------------------------------------------------------------------------
// Main window, painting and full screen
// ---------------------------------------------------------------------------

// The program's one window. Its client area shows the picture; the menu
// strip, when the program has a menu, stands above it and is not part of it.
// Positions in mouse messages and in painting are client positions.

struct HostRect {
    int32_t left, top, right, bottom;
};

// Creates the main window (hidden) with a client area of the given size and
// the caption in Shift-JIS. Gives HOST_NO_WINDOW, with a message on stderr,
// when there is no display. The window's messages go to the procedure set
// with host_set_window_proc.
HostWindow host_create_window(const char* caption, int client_width, int client_height);
void host_show_window(HostWindow window, bool show);
void host_set_window_caption(HostWindow window, const char* caption);
// The screen size that a window may cover (the desktop), and its colour depth.
struct HostDisplayInfo {
    int width, height;
    int bits_per_pixel;
    bool palette;  // a palette display; the hosts always report false
};
void host_display_info(HostDisplayInfo* out);
// GetWindowRect: the window's outer rectangle on the screen (menu strip and
// frame included); MoveWindow without a size change.
void host_window_rect(HostWindow window, HostRect* out);
void host_move_window(HostWindow window, int x, int y);
void host_client_size(HostWindow window, int* width, int* height);
// Resizes the client area; a WM_SIZE with the new client size follows (sent
// at once). The menu strip is added above the client area.
void host_set_client_size(HostWindow window, int width, int height);

// InvalidateRect: adds the rectangle (null: the whole client area) to the
// part of the window that needs painting. Any thread may call it. While part
// of the window needs painting and the queue is empty, host_peek_message
// gives WM_PAINT (taking it out clears the need).
void host_invalidate_rect(HostWindow window, const HostRect* rect, bool erase);
// UpdateWindow: sends WM_PAINT at once if part of the window needs painting.
void host_update_window(HostWindow window);

// The picture painted by a WM_PAINT: 400 rows of 640 palette indices, the
// bottom row first (the frame buffer's pixel layout), and the colour table
// they index (blue, green, red, reserved; entries past colour_count are black).
struct HostPicture {
    const uint8_t* pixels;
    const uint8_t* colours;
    int colour_count;
};
// StretchDIBits with COLORONCOLOR: paints the whole picture over the client
// rectangle (x, y, width, height), nearest neighbour. The window shows the
// result after host_end_paint.
void host_paint_picture(HostWindow window, const HostPicture* picture, int x, int y, int width, int height);
// FillRect with the black brush, in client coordinates.
void host_fill_black(HostWindow window, const HostRect* rect);
// Brackets a WM_PAINT (BeginPaint and EndPaint).
void host_begin_paint(HostWindow window);
void host_end_paint(HostWindow window);

// Desktop full screen with a 640 x 480 logical screen: the client area
// becomes that screen, and the picture stands where the painting puts it.
// Gives false when the host cannot do it. The menu strip, shown or not,
// covers the top rows of the logical screen and the client area starts
// under it while it is shown (host_menu_bar_height rows).
bool host_set_full_screen(HostWindow window, bool full_screen);
// Shows or hides the menu strip over the top of the full screen; in a window
// the strip is always shown.
void host_show_full_screen_menu(HostWindow window, bool show);
// How the 640 x 480 logical screen of full screen covers the desktop: as
// large as it goes with its proportions kept (the default), as large as
// whole multiples of its pixels go, or stretched over all of it.
enum HostScaling : uint8_t { HOST_SCALING_FIT, HOST_SCALING_WHOLE, HOST_SCALING_STRETCH };
void host_set_full_screen_scaling(HostWindow window, HostScaling scaling);

// ---------------------------------------------------------------------------
// Menu bar
// ---------------------------------------------------------------------------

// The window's menu strip: a list of top-level menus, each with items that
// are commands (posting WM_COMMAND with their id when chosen), separators or
// submenus. Texts are Shift-JIS, with '&' before the letter that opens the
// item from the keyboard (with Alt at the top level). Ids are 1..0xFFFF.
constexpr int HOST_MENU_ITEMS = 128;

// Sent around the strip in full screen: WM_SYSCOMMAND with SC_KEYMENU before
// Alt opens the menu, WM_MENUSELECT with 0xFFFF in the high word of wParam
// and lParam 0 when the menu closes.
constexpr uint32_t WM_MENUSELECT = 0x011F;
constexpr uintptr_t SC_KEYMENU = 0xF100;

enum HostMenuItemKind : uint8_t {
    HOST_MENU_COMMAND,
    HOST_MENU_SEPARATOR,
    HOST_MENU_SUBMENU,  // starts a submenu: the items after it up to its HOST_MENU_END
    HOST_MENU_END,      // ends the innermost open submenu or top-level menu
};

struct HostMenuItem {
    HostMenuItemKind kind;
    uint16_t id;       // commands
    const char* text;  // commands and submenus (Shift-JIS)
};

// Sets the strip: a flat list in which each top-level menu is a
// HOST_MENU_SUBMENU item closed by HOST_MENU_END. The top-level menu numbered
// right_aligned (from 0; -1 for none) stands at the right end of the strip
// (the help menu).
// Gives false when the list is malformed or longer than HOST_MENU_ITEMS.
bool host_set_menu(HostWindow window, const HostMenuItem* items, int count, int right_aligned);
// CheckMenuItem: true when the item exists.
bool host_check_menu_item(HostWindow window, uint16_t id, bool checked);
bool host_menu_item_checked(HostWindow window, uint16_t id);
// EnableMenuItem.
bool host_enable_menu_item(HostWindow window, uint16_t id, bool enabled);
// The strip's height in client rows (0 without a menu).
int host_menu_bar_height(HostWindow window);

// ---------------------------------------------------------------------------
// Keyboard and mouse
// ---------------------------------------------------------------------------

// Virtual-key codes as the system names them (letters and digits are their
// ASCII upper-case codes).
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_CLEAR = 0x0C;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;  // Alt
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;  // Page Up
constexpr int VK_NEXT = 0x22;   // Page Down
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_HELP = 0x2F;
constexpr int VK_NUMPAD0 = 0x60;  // up to VK_NUMPAD0 + 9
constexpr int VK_MULTIPLY = 0x6A;
constexpr int VK_ADD = 0x6B;
constexpr int VK_SEPARATOR = 0x6C;
constexpr int VK_SUBTRACT = 0x6D;
constexpr int VK_DECIMAL = 0x6E;
constexpr int VK_DIVIDE = 0x6F;
constexpr int VK_F1 = 0x70;  // up to VK_F1 + 11

// Button flags in the wParam of the mouse messages.
constexpr uintptr_t MK_LBUTTON = 0x01;
constexpr uintptr_t MK_RBUTTON = 0x02;
constexpr uintptr_t MK_SHIFT = 0x04;
constexpr uintptr_t MK_CONTROL = 0x08;
constexpr uintptr_t MK_MBUTTON = 0x10;

// GetKeyState: negative while the key is held.
int16_t host_key_state(int virtual_key);

// The port's own shortcuts, as an accelerator table and TranslateAcceleratorA
// give them: a press of the key with exactly these modifiers held posts
// WM_COMMAND with the id in place of its key-down message, so the game's
// key table never sees it (its key-up still comes). Id 0 removes the key;
// false when the table (8 keys) is full.
constexpr uint32_t HOST_ACCEL_CONTROL = 0x1;
constexpr uint32_t HOST_ACCEL_SHIFT = 0x2;
constexpr uint32_t HOST_ACCEL_ALT = 0x4;
bool host_set_accelerator(HostWindow window, int virtual_key, uint32_t modifiers, uint16_t id);

// Said by every loop that waits for the player (not merely looking at the
// keys) once per pass, before host_idle. The headless backend lets its script
// go on from "idle" here, and ends the run with status 3 when the script has
// nothing left to give.
void host_awaiting_input();

// ---------------------------------------------------------------------------
// Fonts and glyphs
// ---------------------------------------------------------------------------

// A font as the system asks for it. face is Shift-JIS: a Windows face name
// ("ＭＳ ゴシック", "ＭＳ 明朝", "Terminal", "System", or empty for the
// default face), which the host maps onto an installed font; or a font
// family pattern for fontconfig, or a font file's host path, as the port's
// settings may name instead. height is the cell height in pixels, width the
// average character width (0: the font's own), weight 400 regular or 700
// bold (a regular font is emboldened to reach it).
struct HostFontRequest {
    const char* face;
    int height;
    int width;
    int weight;
};
using HostFont = uint32_t;  // 0 = none
// Never fails while any font is installed; gives 0 only when none is.
HostFont host_create_font(const HostFontRequest* request);
void host_delete_font(HostFont font);

// GetTextMetricsA: the cell height, the ascent (baseline below the cell's
// top), the average width (of a half-width character) and the maximum
// width (of a full-width character).
struct HostTextMetrics {
    int height;
    int ascent;
    int average_width;
    int max_width;
};
void host_font_metrics(HostFont font, HostTextMetrics* out);

constexpr int HOST_GLYPH_SIZE = 64;
// TextOutA of one character at (0, 0) with top-left alignment, monochrome:
// mask (64 × 64, row 0 at the top) gets 1 where the font inks, 0 elsewhere.
// sjis holds one or two bytes of Shift-JIS (code page 932). A code that
// does not decode, or that the font has no glyph for, draws the font's
// missing-glyph box.
void host_render_glyph(HostFont font, const char* sjis, size_t length,
                       uint8_t mask[HOST_GLYPH_SIZE * HOST_GLYPH_SIZE]);

// ---------------------------------------------------------------------------
// Text out: the messages as the player reads them, for readers other than
// the eyes: the file or FIFO of --text-out PATH (both backends), and in the
// window the clipboard and a screen reader when the port's settings ask.
// ---------------------------------------------------------------------------

// One message as shown (Shift-JIS, no control codes), when it is complete:
// at its click wait or at its end. Never waits.
void host_text_out(const char* sjis);
// The player went on past the message: speech of it stops.
void host_text_out_moved_on();

// ---------------------------------------------------------------------------
// Replayable sessions: what the machine gives the game besides the player's
// input, so that a recorded session (wnovari --record) replays alike.
// ---------------------------------------------------------------------------

// The seed of the scenario's random numbers, from the machine's count: the
// window writes it into the session journal, the headless backend gives a
// recorded one back (else this one).
uint32_t host_random_seed(uint32_t from_machine);

// ---------------------------------------------------------------------------
// MIDI sequencer device
// ---------------------------------------------------------------------------

// The sequencer device that plays one Standard MIDI File (format 0 or 1) at a
// time. Every command gives 0 on success or an error value. The value 2 means
// the device cannot work at all (no synthesiser); the callers then give up
// music for the rest of the run. Every other failure (no such file, not a MIDI
// file, no such device) has a value of its own above 256.
constexpr uint32_t HOST_MIDI_OK = 0;
constexpr uint32_t HOST_MIDI_ERROR_UNUSABLE = 2;
constexpr uint32_t HOST_MIDI_ERROR_INVALID_DEVICE = 257;
constexpr uint32_t HOST_MIDI_ERROR_FILE_NOT_FOUND = 275;
constexpr uint32_t HOST_MIDI_ERROR_INVALID_FILE = 296;

// The wParam of MM_MCINOTIFY; its lParam holds the device id in the low word.
constexpr uintptr_t HOST_MIDI_NOTIFY_SUCCESSFUL = 0x01;  // the tune reached its end
constexpr uintptr_t HOST_MIDI_NOTIFY_SUPERSEDED = 0x02;  // a new play replaced the pending one
constexpr uintptr_t HOST_MIDI_NOTIFY_ABORTED = 0x04;     // stop, seek or close cut the play short

// Opens the MIDI file at a Windows path (through the file-system view) and
// gives the device id (1..65535) in *device. One device is open at a time: a
// new open closes the old one, should its close have failed.
uint32_t host_midi_open(const char* path, uint32_t* device);
// The same for a MIDI file already in memory (the tools); the data is copied.
uint32_t host_midi_open_memory(const void* data, size_t size, uint32_t* device);
// Stops playing and sets the position to the start of the tune.
uint32_t host_midi_seek_start(uint32_t device);
// Plays from the position to the end of the tune; the end posts MM_MCINOTIFY
// (HOST_MIDI_NOTIFY_SUCCESSFUL) to notify_window.
uint32_t host_midi_play(uint32_t device, HostWindow notify_window);
// Stops playing; the position stays where the music was.
uint32_t host_midi_stop(uint32_t device);
uint32_t host_midi_close(uint32_t device);
// The tune's length in milliseconds, its trailing silence included; 0 for no
// such device.
uint64_t host_midi_length_ms(uint32_t device);

// The port's music settings. The volume (0..100 % of the synthesiser's
// output; 0 is silence, as mute gives) holds from now on, the tune playing
// included. The soundfont (a host path; empty: the one the settings file
// names, else the system's) is loaded at once for the tune playing, which
// goes on with its instruments; false, with the old one kept, when it
// cannot be loaded.
void host_midi_set_volume(int percent);
bool host_midi_set_soundfont(const char* host_path);

// Renders a whole MIDI file in memory as fast as it goes, into 44100 Hz
// 16-bit stereo frames handed to sink in pieces (interleaved left, right),
// exactly as long as the tune; a sink that gives false ends the rendering
// (and the call gives false). False, with a one-line reason in *error, when
// the data is not MIDI or no synthesiser or soundfont can be loaded.
constexpr int HOST_MIDI_RENDER_RATE = 44100;
using HostMidiSink = bool (*)(const int16_t* frames, size_t count, void* user);
bool host_midi_render(const void* data, size_t size, HostMidiSink sink, void* user, const char** error);

// ---------------------------------------------------------------------------
// Dialogs, help, documents and processes
// ---------------------------------------------------------------------------

// Dialog boxes (DialogBoxParamA and the controls of its template): modal,
// inside the owner's window. The dialog is a window of its own: its handle
// goes to the dialog procedure, to the control functions below and to
// host_window_rect / host_move_window (outer rectangle on the screen).
// While it is up, the queued messages keep being dispatched (painting).
// The player's input goes to the dialog only; the procedure hears of it as
// WM_COMMAND with the control id in the low word of wParam and the
// notification code in the high word. The headless backend drives it from
// its script (answer, press, click, type).
enum HostControlKind : uint8_t {
    HOST_CONTROL_STATIC,
    HOST_CONTROL_EDIT,    // one line of text; a tab stop
    HOST_CONTROL_COMBO,   // a drop-down list; a tab stop
    HOST_CONTROL_LIST,    // a list box; a tab stop
    HOST_CONTROL_BUTTON,  // a push button; a tab stop
};

// One control; positions and sizes in dialog units (a quarter of the
// font's average width, an eighth of its height). Text in Shift-JIS.
struct HostDialogControl {
    HostControlKind kind;
    uint16_t id;  // 0xFFFF for statics
    int16_t x, y, width, height;
    const char* text;
};

struct HostDialogTemplate {
    const char* caption;    // Shift-JIS
    int16_t width, height;  // dialog units
    const HostDialogControl* controls;
    int count;
};

// Notification codes.
constexpr uint16_t BN_CLICKED = 0;
constexpr uint16_t CBN_SELCHANGE = 1;
constexpr uint16_t LBN_SELCHANGE = 1;
constexpr uint16_t LBN_DBLCLK = 2;
constexpr uint16_t LBN_SETFOCUS = 4;
constexpr uint16_t LBN_KILLFOCUS = 5;
constexpr uint16_t CBN_SETFOCUS = 3;
constexpr uint16_t CBN_KILLFOCUS = 4;
constexpr uint16_t EN_SETFOCUS = 0x0100;
constexpr uint16_t EN_KILLFOCUS = 0x0200;

using HostDialogProc = intptr_t (*)(HostWindow dialog, uint32_t message, uintptr_t wparam, intptr_t lparam);
// Runs the dialog: WM_INITDIALOG first (a nonzero result puts the focus on
// the first tab stop, which hears of it), then the player's commands until
// the procedure calls host_end_dialog. Gives that result; -1 when the dialog
// cannot be shown (another one is up, or there is no window).
intptr_t host_dialog_box(HostWindow owner, const HostDialogTemplate* dialog, HostDialogProc proc);
void host_end_dialog(HostWindow dialog, intptr_t result);

// SetDlgItemTextA / GetDlgItemTextA (the length copied, at most size - 1).
void host_set_dialog_item_text(HostWindow dialog, int id, const char* text);
uint32_t host_get_dialog_item_text(HostWindow dialog, int id, char* out, uint32_t size);
// LB_SETCURSEL / CB_SETCURSEL: -1 selects nothing; false for an index out of
// range (the selection is then none). LB_GETCURSEL / CB_GETCURSEL: -1 none.
bool host_dialog_select_item(HostWindow dialog, int id, int index);
int host_dialog_selected_item(HostWindow dialog, int id);
// CB_SELECTSTRING / LB_SELECTSTRING: selects the first item after start
// (-1: from the top) that begins with the text, ASCII letters without regard
// to case; gives its index, or -1 (the selection stays).
int host_dialog_select_string(HostWindow dialog, int id, int start, const char* text);

// DlgDirListA / DlgDirListComboBoxA. spec (a buffer of HOST_MAX_PATH bytes)
// names a directory and a pattern ("C:\*.*", "GAMES\*.*"): the directory
// becomes the current one, spec keeps the pattern alone, and the control is
// filled, sorted, with "[name]" for each subdirectory (and "[..]" below a
// root) with DDL_DIRECTORY, and "[-x-]" for each drive with DDL_DRIVES; with
// DDL_EXCLUSIVE no files. False, with nothing changed, when the directory is
// refused or does not exist.
constexpr uint32_t DDL_DIRECTORY = 0x0010;
constexpr uint32_t DDL_DRIVES = 0x4000;
constexpr uint32_t DDL_EXCLUSIVE = 0x8000;
bool host_dlg_dir_list(HostWindow dialog, char* spec, int id, uint32_t file_type);
// DlgDirSelectExA / DlgDirSelectComboBoxExA: the selected entry of such a
// control as a path ("name\" for a directory, "x:" for a drive). False when
// nothing is selected; true means the entry is a directory or drive.
bool host_dlg_dir_select(HostWindow dialog, char* out, int out_size, int id);

// GetLogicalDrives: bit n for each drive the file-system view maps ('A' + n).
uint32_t host_logical_drives();

// CreateProcessA with an argument vector: no shell ever sees the words. The
// program is argv[0], a Windows path; two kinds of programs can run here:
// - "WRITE", the system's word processor: the document argv[1] (a Windows
//   path) opens with the desktop's opener;
// - a program file of a medium, which is a small text file whose first line
//   is "NOVARI-PROGRAM NAME", NAME one of the port's own programs (wnovari):
//   that program starts from the directory of the running one, with the
//   remaining words as its arguments, the current directory as its working
//   directory and the same prefix (it sees the same drives).
// Gives true when the process was started. The headless backend starts
// nothing: it logs "spawn NAME ARGS... (in DIR)" or "open DOCUMENT" and
// gives true when the program or document is there.
bool host_create_process(const char* const* argv, int argc);

// WinHelpA with HELP_INDEX: opens the help file (a Windows path) with the
// desktop's opener, a sibling .html or .txt of the same name first; without
// any of them the owner gets a message box saying so. The headless backend
// logs "help FILE" with the file it would open.
bool host_open_help(HostWindow owner, const char* path);

// WM_WINDOWPOSCHANGING: sent when the window has been moved or resized from
// outside (the window manager); lParam points at a HostWindowPos that a
// handler may change, and the window then goes where it says.
struct HostWindowPos {
    int x, y, width, height;  // the outer rectangle
};

// ---------------------------------------------------------------------------
// The port's options window
// ---------------------------------------------------------------------------

// The port's own settings, beyond what the original offers, as its options
// window shows and changes them. Texts are UTF-8.
constexpr int HOST_OPTION_SIZES = 5;
constexpr size_t HOST_SOUNDFONT_PATH = 1024;
struct HostWindowSize {
    int width, height;  // client area
    bool fits;          // the screen can hold it (else it is offered greyed)
};
struct HostPortOptions {
    int music_volume;  // 0..100 %
    bool music_muted;
    char soundfont[HOST_SOUNDFONT_PATH];  // a host path; empty: the system's
    HostScaling scaling;
    bool instant_text;  // else the scenario's own speed
    bool auto_mode;     // click waits go on by themselves (also F2)
    HostWindowSize sizes[HOST_OPTION_SIZES];
    int size;  // the window's size among them; -1 for none (full screen, another size)
};

// Shows the options window inside the owner, modal, as a message box is:
// the queued messages keep being dispatched and the player's input goes to
// the window only. Labels are Japanese or English as the desktop's language
// (LANG) is. Gives true, with *options as the player left them, when the
// player confirmed; false (options untouched) when cancelled. The headless
// backend takes the changes and the answer from its script ("option",
// "answer").
bool host_port_options(HostWindow owner, HostPortOptions* options);
