// The audio thread's end of the music: plays the 16-bit stereo PCM that the page's main thread
// renders with the intro's module player, and asks for more before it runs dry. While the music is
// stopped, or when no PCM has come in time, it plays silence. While the run is paused it plays
// silence too and keeps what it holds, so the music goes on from the sample it stopped at.

// Ask for more while fewer frames than this are queued; with the chunks the page sends (2048
// frames) some 100 to 150 ms stay queued at 44100 Hz.
const low_frames = 4096;

class pcm_player extends AudioWorkletProcessor {
  constructor() {
    super();
    this.chunks = [];
    this.offset = 0;
    this.queued = 0;
    this.asked = false;
    this.playing = false;
    this.held = false;
    this.port.onmessage = (event) => {
      const message = event.data;
      if (message.pcm !== undefined) {
        this.asked = false;
        if (!this.playing) return;
        this.chunks.push(message.pcm);
        this.queued += message.pcm.length / 2;
      } else if (message.held !== undefined) {
        this.held = message.held;
      } else if (message.playing !== undefined) {
        this.playing = message.playing;
        this.chunks = [];
        this.offset = 0;
        this.queued = 0;
      }
    };
  }

  process(inputs, outputs) {
    const channels = outputs[0];
    const left = channels[0];
    const right = channels.length > 1 ? channels[1] : null;
    let i = 0;
    while (!this.held && i < left.length && this.chunks.length > 0) {
      const chunk = this.chunks[0];
      while (i < left.length && this.offset < chunk.length) {
        left[i] = chunk[this.offset] / 32768;
        if (right !== null) right[i] = chunk[this.offset + 1] / 32768;
        this.offset += 2;
        ++i;
      }
      if (this.offset >= chunk.length) {
        this.chunks.shift();
        this.offset = 0;
      }
    }
    this.queued = Math.max(0, this.queued - i);
    left.fill(0, i);
    if (right !== null) right.fill(0, i);
    if (this.playing && !this.held && !this.asked && this.queued < low_frames) {
      this.asked = true;
      this.port.postMessage("more");
    }
    return true;
  }
}

registerProcessor("tarvelox-pcm", pcm_player);
