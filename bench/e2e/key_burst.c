/* key_burst - a burst of keys sent to a window at a steady rate, timed until the window shows
 * what the last key made.
 *
 *   key_burst WINDOW RATE KEYSYM...
 *
 * Watches the window in the X display of $DISPLAY (which must have the focus on WINDOW) for a
 * while first, to learn which pixels change by themselves (a blinking text cursor), then sends
 * the keys (press and release, XTEST), one every 1/RATE seconds, reading the window's pixels
 * (MIT-SHM) every 2 ms meanwhile. After the last key it waits until no change larger than a
 * text cursor has come for 800 ms (at most 20 s), and watches the still window again for its
 * own changes. The pixels that differ between the window before the first key and the still
 * window at the end, less those that change by themselves, are what the keys made; the last
 * key's result is shown from the first picture after which those pixels keep their final
 * colours. Prints one line:
 *   keys=N last_key_ms=L shown_ms=S lag_ms=D changed_px=P self_px=Q pictures=F
 * L and S are milliseconds from the first key press to the last key press and to the first
 * picture showing the end; D is S - L. The figures are late by up to a poll (2 ms) and the
 * poll's own time.
 *
 * Build: cc -O2 -o key_burst key_burst.c -lX11 -lXext -lXtst */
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

enum { PollMs = 2, QuietMs = 800, TimeoutMs = 20000, IdleMs = 1200, MaxPictures = 4000 };
/* A change of at most this many pixels (a text cursor) does not keep the wait going. */
enum { CursorPixels = 60 };

static double now_ms(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

static void sleep_until(double t) {
    const double wait = t - now_ms();
    if (wait <= 0) return;
    const time_t seconds = (time_t)(wait / 1000);
    struct timespec ts = {seconds, (long)((wait - seconds * 1000.0) * 1e6)};
    nanosleep(&ts, NULL);
}

static Display *d;
static Window window;
static XImage *img;
static size_t npx;

static const unsigned *grab(void) {
    XShmGetImage(d, window, img, 0, 0, AllPlanes);
    return (const unsigned *)img->data;
}

/* Pixels of a that differ from b and are not in skip (may be NULL). */
static size_t differing(const unsigned *a, const unsigned *b, const unsigned char *skip) {
    size_t n = 0;
    for (size_t i = 0; i < npx; ++i)
        if (a[i] != b[i] && !(skip && skip[i])) ++n;
    return n;
}

/* Watches the still window for ms and marks in restless every pixel that changed. */
static void watch_idle(unsigned *scratch, unsigned char *restless, double ms) {
    memcpy(scratch, grab(), npx * 4);
    const double end = now_ms() + ms;
    while (now_ms() < end) {
        sleep_until(now_ms() + 10);
        const unsigned *p = grab();
        for (size_t i = 0; i < npx; ++i)
            if (p[i] != scratch[i]) restless[i] = 1;
        memcpy(scratch, p, npx * 4);
    }
}

int main(int argc, char **argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: key_burst WINDOW RATE KEYSYM...\n");
        return 2;
    }
    window = (Window)strtoul(argv[1], NULL, 0);
    const double rate = atof(argv[2]);
    const int nkeys = argc - 3;
    d = XOpenDisplay(NULL);
    if (!d || rate <= 0 || !XShmQueryExtension(d)) {
        fprintf(stderr, "key_burst: no display, no rate or no MIT-SHM\n");
        return 1;
    }
    KeyCode *codes = calloc((size_t)nkeys, sizeof *codes);
    for (int k = 0; k < nkeys; ++k) {
        const KeySym sym = XStringToKeysym(argv[3 + k]);
        codes[k] = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
        if (!codes[k]) {
            fprintf(stderr, "key_burst: no key for %s\n", argv[3 + k]);
            return 1;
        }
    }
    XWindowAttributes wa;
    if (!XGetWindowAttributes(d, window, &wa)) return 1;
    XShmSegmentInfo shm;
    img = XShmCreateImage(d, wa.visual, (unsigned)wa.depth, ZPixmap, NULL, &shm,
                          (unsigned)wa.width, (unsigned)wa.height);
    if (img->bits_per_pixel != 32) {
        fprintf(stderr, "key_burst: needs a 32-bit visual\n");
        return 1;
    }
    const size_t size = (size_t)img->bytes_per_line * (size_t)img->height;
    npx = size / 4;
    shm.shmid = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    shm.shmaddr = img->data = shmat(shm.shmid, NULL, 0);
    shm.readOnly = False;
    XShmAttach(d, &shm);
    XSync(d, False);
    shmctl(shm.shmid, IPC_RMID, NULL);

    unsigned char *restless = calloc(npx, 1);
    unsigned *before = malloc(size), *previous = malloc(size);
    unsigned **pictures = calloc(MaxPictures, sizeof *pictures);
    double *times = calloc(MaxPictures, sizeof *times);
    watch_idle(previous, restless, IdleMs);
    memcpy(before, grab(), size);
    memcpy(previous, before, size);

    const double start = now_ms();
    const double period = 1000.0 / rate;
    double last_key = 0, last_change = -1;
    int sent = 0, npictures = 0;
    for (;;) {
        const double t = now_ms() - start;
        if (sent < nkeys && t >= sent * period) {
            XTestFakeKeyEvent(d, codes[sent], True, 0);
            XTestFakeKeyEvent(d, codes[sent], False, 0);
            XFlush(d);
            if (++sent == nkeys) {
                last_key = now_ms() - start;
                last_change = last_key;
            }
            continue;
        }
        const unsigned *p = grab();
        const double seen = now_ms() - start;
        const size_t changed = differing(p, previous, restless);
        if (changed) memcpy(previous, p, size);
        if (sent == nkeys) {
            /* Only the pictures after the last key can show what it made. */
            if (changed && npictures < MaxPictures) {
                pictures[npictures] = malloc(size);
                memcpy(pictures[npictures], p, size);
                times[npictures++] = seen;
            }
            if (changed > CursorPixels) last_change = seen;
            if (seen - last_change >= QuietMs || seen - last_key >= TimeoutMs) break;
        }
        double next = seen + PollMs;
        if (sent < nkeys && sent * period < next) next = sent * period;
        sleep_until(start + next);
    }

    unsigned *final = malloc(size);
    memcpy(final, previous, size);
    watch_idle(previous, restless, IdleMs);
    /* What the keys made: changed since before the first key, not changing by itself. */
    size_t made = 0, self = 0;
    for (size_t i = 0; i < npx; ++i)
        self += restless[i] && before[i] != final[i];
    for (size_t i = 0; i < npx; ++i) {
        if (restless[i] || before[i] == final[i])
            restless[i] = 1;
        else
            ++made;
    }
    double shown = last_key;
    for (int f = npictures - 1; f >= 0; --f) {
        if (differing(pictures[f], final, restless)) break;
        shown = times[f];
    }
    printf("keys=%d last_key_ms=%.1f shown_ms=%.1f lag_ms=%.1f changed_px=%zu self_px=%zu "
           "pictures=%d\n",
           nkeys, last_key, shown, shown - last_key, made, self, npictures);
    XShmDetach(d, &shm);
    shmdt(shm.shmaddr);
    XCloseDisplay(d);
    return made == 0;
}
