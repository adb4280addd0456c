/* window_settle - from a key sent to a window until that window stops changing.
 *
 *   window_settle WINDOW KEYSYM [QUIET_MS [TIMEOUT_MS [POLL_MS]]]
 *
 * Sends KEYSYM (press and release, XTEST) to the X display in $DISPLAY, which must have the
 * focus on WINDOW, then reads the window's pixels (MIT-SHM) every POLL_MS (2) until they have
 * not changed for QUIET_MS (500) or TIMEOUT_MS (10000) have passed. Prints one line:
 *   first_ms=F last_ms=L changes=N polls=P
 * F and L are milliseconds from the key press to the first and to the last poll that saw
 * a change (-1 when none did). Polling sparsely leaves the X server to the program measured;
 * the figures are late by up to POLL_MS plus one poll.
 *
 * Build: cc -O2 -o window_settle window_settle.c -lX11 -lXext -lXtst */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

static double now_ms(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

static void sleep_ms(double ms) {
    struct timespec ts = {(time_t)(ms / 1000), (long)((ms - (time_t)(ms / 1000) * 1000) * 1e6)};
    nanosleep(&ts, NULL);
}

int main(int argc, char **argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: window_settle WINDOW KEYSYM [QUIET_MS [TIMEOUT_MS [POLL_MS]]]\n");
        return 2;
    }
    const Window window = (Window)strtoul(argv[1], NULL, 0);
    const KeySym sym = XStringToKeysym(argv[2]);
    const double quiet = argc > 3 ? atof(argv[3]) : 500;
    const double timeout = argc > 4 ? atof(argv[4]) : 10000;
    const double poll = argc > 5 ? atof(argv[5]) : 2;
    Display *d = XOpenDisplay(NULL);
    if (!d || sym == NoSymbol || !XShmQueryExtension(d)) {
        fprintf(stderr, "window_settle: no display, no such key or no MIT-SHM\n");
        return 1;
    }
    XWindowAttributes wa;
    if (!XGetWindowAttributes(d, window, &wa)) return 1;
    XShmSegmentInfo shm;
    XImage *img = XShmCreateImage(d, wa.visual, (unsigned)wa.depth, ZPixmap, NULL, &shm,
                                  (unsigned)wa.width, (unsigned)wa.height);
    const size_t size = (size_t)img->bytes_per_line * (size_t)img->height;
    shm.shmid = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    shm.shmaddr = img->data = shmat(shm.shmid, NULL, 0);
    shm.readOnly = False;
    XShmAttach(d, &shm);
    XSync(d, False);
    shmctl(shm.shmid, IPC_RMID, NULL);
    char *previous = malloc(size);
    XShmGetImage(d, window, img, 0, 0, AllPlanes);
    memcpy(previous, img->data, size);

    const KeyCode code = XKeysymToKeycode(d, sym);
    const double start = now_ms();
    XTestFakeKeyEvent(d, code, True, 0);
    XTestFakeKeyEvent(d, code, False, 0);
    XFlush(d);
    double first = -1, last = -1;
    int changes = 0, polls = 0;
    for (;;) {
        sleep_ms(poll);
        XShmGetImage(d, window, img, 0, 0, AllPlanes);
        const double t = now_ms() - start;
        ++polls;
        if (memcmp(previous, img->data, size) != 0) {
            memcpy(previous, img->data, size);
            if (first < 0) first = t;
            last = t;
            ++changes;
        }
        const double since = t - (last < 0 ? 0 : last);
        if ((last >= 0 && since >= quiet) || t >= timeout) break;
    }
    printf("first_ms=%.1f last_ms=%.1f changes=%d polls=%d\n", first, last, changes, polls);
    XShmDetach(d, &shm);
    shmdt(shm.shmaddr);
    XCloseDisplay(d);
    return last < 0;
}
