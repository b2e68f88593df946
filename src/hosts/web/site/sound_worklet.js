// The audio thread's end of the music: the module player, a WebAssembly module of its own
// (music.wasm), renders the module here, where it is played, in blocks of 1024 frames (23 ms at
// 44100 Hz). The page sends the compiled player once, then the module's bytes, then start, stop and
// release; nothing crosses threads while the music plays. While it is stopped it plays silence. While
// the run is paused it plays silence too and keeps its place, so the music goes on from the sample it
// stopped at. The site serves this script bundled with the player's and the music's glue, which it
// offers to the page's main thread too, where it is loaded as a module of its own.
import { instantiate_player, load_module, warm_up } from "./music_player.js";

export { instantiate_player, load_module, warm_up };

// Frames rendered at a time: larger blocks cost fewer calls into the player; the block is rendered
// within one render quantum's time, well before the output needs it.
const block_frames = 1024;

// The processor only where the script runs as the worklet's.
if (typeof registerProcessor === "function") {
  class music_player extends AudioWorkletProcessor {
    constructor(options) {
      super();
      // Output frames for each frame rendered: the music's rate is the context's divided by it.
      this.hold = options?.processorOptions?.hold ?? 1;
      this.left = 0;
      this.right = 0;
      this.repeats = 0;
      this.player = null;
      this.playing = false;
      this.held = false;
      this.pcm = null;
      this.offset = 0;
      this.frames = 0;
      // The page does not wait for the player to be made: each message waits for the one before.
      let before = Promise.resolve();
      this.port.onmessage = (event) => {
        before = before.then(() => this.message(event.data));
      };
    }

    // Only a failure is told to the page, which judged the module's bytes itself.
    async message(m) {
      if (m.player !== undefined) {
        try {
          this.player = await instantiate_player(m.player);
          warm_up(this.player);
        } catch (error) {
          this.port.postMessage({ error: `the music's player cannot start: ${error.message || error}` });
        }
      } else if (this.player === null) {
        // No player: silence.
      } else if (m.load !== undefined) {
        try {
          const { loaded, log } = load_module(this.player, m.load);
          if (!loaded) this.port.postMessage({ error: `the music does not load here: ${log.trim()}` });
        } catch (error) {
          this.port.postMessage({ error: `the music's player failed: ${error.message || error}` });
        }
      } else if (m.held !== undefined) {
        this.held = m.held;
      } else if (m.release !== undefined) {
        this.player._player_release();
      } else if (m.playing !== undefined) {
        this.playing = m.playing;
        if (this.playing) this.player._player_restart();
        this.offset = this.frames = this.repeats = 0;
      }
    }

    process(inputs, outputs) {
      const channels = outputs[0];
      const left = channels[0];
      const right = channels.length > 1 ? channels[1] : left;
      if (!this.playing || this.held || this.player === null) {
        left.fill(0);
        right.fill(0);
        return true;
      }
      for (let i = 0; i < left.length; ++i) {
        if (this.repeats === 0) {
          if (this.offset === this.frames) {
            const at = this.player._player_render(block_frames, sampleRate / this.hold) >> 1;
            this.pcm = this.player.HEAP16.subarray(at, at + 2 * block_frames);
            this.offset = 0;
            this.frames = block_frames;
          }
          const o = 2 * this.offset++;
          this.left = this.pcm[o] / 32768;
          this.right = this.pcm[o + 1] / 32768;
          this.repeats = this.hold;
        }
        left[i] = this.left;
        right[i] = this.right;
        --this.repeats;
      }
      return true;
    }
  }

  registerProcessor("tarvelox-music", music_player);
}
