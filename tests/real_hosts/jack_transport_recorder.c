/*
 * A small JACK client that runs the transport and records what a plug-in host
 * plays while it rolls. It is the timebase master (4/4 at a fixed tempo), so
 * every client sees the same bar, beat and tempo; it locates to frame 0,
 * starts the transport, records two input ports from the first rolling cycle
 * on and writes a 32-bit float WAV file.
 *
 * The WAV's first sample is the transport frame printed as "first_frame=N"
 * (0 unless the server rolled before the first recorded cycle), so the
 * recording can be aligned with bar 0 exactly. Each cycle's transport frame
 * is checked to follow on from the last one; a gap fails the recording.
 *
 *   jack_transport_recorder --bpm T --seconds S --out OUT.wav SOURCE_PORT [SOURCE_PORT]
 *
 * The server is the one JACK_DEFAULT_SERVER names; it is never started here.
 */
#include <jack/jack.h>
#include <jack/transport.h>

#include <math.h>
#include <signal.h>
#include <stdatomic.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

typedef struct
{
    jack_client_t* client;
    jack_port_t* inputs[2];
    double bpm;
    float* channels[2];
    jack_nframes_t wanted;
    atomic_uint recorded;
    atomic_int firstFrame; /* -1 until the first rolling cycle */
    atomic_int gaps;       /* cycles whose frame did not follow on */
    jack_nframes_t nextFrame;
} Recorder;

static void fail (const char* message)
{
    fprintf (stderr, "jack_transport_recorder: %s\n", message);
    exit (1);
}

/* 4/4 at a constant tempo: bar, beat and tick follow from the frame alone. */
static void timebase (jack_transport_state_t state, jack_nframes_t nframes, jack_position_t* pos, int newPosition,
                      void* arg)
{
    (void) state;
    (void) nframes;
    (void) newPosition;
    const Recorder* r = (const Recorder*) arg;
    const double beats = (double) pos->frame / (double) pos->frame_rate * r->bpm / 60.0;
    const double wholeBeats = floor (beats);
    const int64_t beatIndex = (int64_t) wholeBeats;
    pos->valid = (jack_position_bits_t) (pos->valid | JackPositionBBT);
    pos->beats_per_bar = 4.0f;
    pos->beat_type = 4.0f;
    pos->ticks_per_beat = 1920.0;
    pos->beats_per_minute = r->bpm;
    pos->bar = (int32_t) (beatIndex / 4) + 1;
    pos->beat = (int32_t) (beatIndex % 4) + 1;
    pos->tick = (int32_t) ((beats - wholeBeats) * pos->ticks_per_beat);
    pos->bar_start_tick = (double) (pos->bar - 1) * 4.0 * pos->ticks_per_beat;
}

static int process (jack_nframes_t nframes, void* arg)
{
    Recorder* r = (Recorder*) arg;
    jack_position_t pos;
    if (jack_transport_query (r->client, &pos) != JackTransportRolling)
        return 0;
    unsigned done = atomic_load (&r->recorded);
    if (done >= r->wanted)
        return 0;
    if (done == 0)
        atomic_store (&r->firstFrame, (int) pos.frame);
    else if (pos.frame != r->nextFrame)
        atomic_fetch_add (&r->gaps, 1);
    r->nextFrame = pos.frame + nframes;

    const jack_nframes_t n = (r->wanted - done < nframes) ? r->wanted - done : nframes;
    for (int c = 0; c < 2; ++c)
    {
        const float* in = (const float*) jack_port_get_buffer (r->inputs[c], nframes);
        memcpy (r->channels[c] + done, in, n * sizeof (float));
    }
    atomic_store (&r->recorded, done + n);
    return 0;
}

static void putU32 (FILE* f, uint32_t v)
{
    const uint8_t b[4] = { (uint8_t) v, (uint8_t) (v >> 8), (uint8_t) (v >> 16), (uint8_t) (v >> 24) };
    fwrite (b, 1, 4, f);
}

static void putU16 (FILE* f, uint16_t v)
{
    const uint8_t b[2] = { (uint8_t) v, (uint8_t) (v >> 8) };
    fwrite (b, 1, 2, f);
}

static void writeWav (const char* path, float* const* channels, jack_nframes_t frames, uint32_t rate)
{
    FILE* f = fopen (path, "wb");
    if (f == NULL)
        fail ("cannot write the WAV file");
    const uint32_t dataBytes = frames * 2 * 4;
    fwrite ("RIFF", 1, 4, f);
    putU32 (f, 36 + dataBytes);
    fwrite ("WAVEfmt ", 1, 8, f);
    putU32 (f, 16);
    putU16 (f, 3); /* IEEE float */
    putU16 (f, 2);
    putU32 (f, rate);
    putU32 (f, rate * 8);
    putU16 (f, 8);
    putU16 (f, 32);
    fwrite ("data", 1, 4, f);
    putU32 (f, dataBytes);
    for (jack_nframes_t i = 0; i < frames; ++i)
    {
        fwrite (&channels[0][i], 4, 1, f);
        fwrite (&channels[1][i], 4, 1, f);
    }
    if (fclose (f) != 0)
        fail ("cannot write the WAV file");
}

int main (int argc, char** argv)
{
    double bpm = 0.0, seconds = 0.0;
    const char* out = NULL;
    const char* sources[2] = { NULL, NULL };
    int numSources = 0;
    for (int i = 1; i < argc; ++i)
    {
        if (strcmp (argv[i], "--bpm") == 0 && i + 1 < argc)
            bpm = atof (argv[++i]);
        else if (strcmp (argv[i], "--seconds") == 0 && i + 1 < argc)
            seconds = atof (argv[++i]);
        else if (strcmp (argv[i], "--out") == 0 && i + 1 < argc)
            out = argv[++i];
        else if (argv[i][0] != '-' && numSources < 2)
            sources[numSources++] = argv[i];
        else
        {
            fprintf (stderr,
                     "usage: jack_transport_recorder --bpm T --seconds S --out OUT.wav SOURCE_PORT [SOURCE_PORT]\n");
            return 2;
        }
    }
    if (! (bpm > 0.0) || ! (seconds > 0.0) || out == NULL || numSources == 0)
    {
        fprintf (stderr,
                 "usage: jack_transport_recorder --bpm T --seconds S --out OUT.wav SOURCE_PORT [SOURCE_PORT]\n");
        return 2;
    }
    if (numSources == 1)
        sources[1] = sources[0];

    static Recorder r;
    r.bpm = bpm;
    atomic_init (&r.recorded, 0u);
    atomic_init (&r.firstFrame, -1);
    atomic_init (&r.gaps, 0);

    jack_status_t status;
    r.client = jack_client_open ("brux_recorder", JackNoStartServer, &status);
    if (r.client == NULL)
        fail ("cannot connect to the JACK server");
    const jack_nframes_t rate = jack_get_sample_rate (r.client);
    r.wanted = (jack_nframes_t) ceil (seconds * rate);
    for (int c = 0; c < 2; ++c)
    {
        r.channels[c] = (float*) calloc (r.wanted, sizeof (float));
        char name[16];
        snprintf (name, sizeof name, "in_%d", c + 1);
        r.inputs[c] = jack_port_register (r.client, name, JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        if (r.inputs[c] == NULL || r.channels[c] == NULL)
            fail ("cannot register the input ports");
    }

    jack_transport_stop (r.client);
    jack_set_process_callback (r.client, process, &r);
    if (jack_set_timebase_callback (r.client, 0, timebase, &r) != 0)
        fail ("cannot become timebase master");
    if (jack_activate (r.client) != 0)
        fail ("cannot activate the client");
    for (int c = 0; c < 2; ++c)
        if (jack_connect (r.client, sources[c], jack_port_name (r.inputs[c])) != 0)
            fail ("cannot connect the source ports");

    /* Let a few stopped cycles pass at frame 0, then roll. */
    jack_transport_locate (r.client, 0);
    usleep (200 * 1000);
    jack_transport_start (r.client);

    /* The dummy driver runs in real time; allow for a slow, busy machine. */
    const double limitSeconds = seconds * 4.0 + 20.0;
    for (double waited = 0.0; atomic_load (&r.recorded) < r.wanted; waited += 0.05)
    {
        if (waited > limitSeconds)
            fail ("the transport did not roll long enough");
        usleep (50 * 1000);
    }
    jack_transport_stop (r.client);
    jack_release_timebase (r.client);
    jack_deactivate (r.client);
    jack_client_close (r.client);

    if (atomic_load (&r.gaps) != 0)
    {
        fprintf (stderr, "jack_transport_recorder: %d cycle(s) did not follow on from the one before\n",
                 atomic_load (&r.gaps));
        return 1;
    }
    writeWav (out, r.channels, r.wanted, rate);
    printf ("first_frame=%d\n", atomic_load (&r.firstFrame));
    return 0;
}
