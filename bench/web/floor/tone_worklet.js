// A quiet tone: the browser keeps its audio output running only while the output is not silent.
registerProcessor("tone", class extends AudioWorkletProcessor {
  constructor() {
    super();
    this.phase = 0;
  }

  process(inputs, outputs) {
    const [left, right] = outputs[0];
    for (let i = 0; i < left.length; ++i) {
      left[i] = right[i] = 0.05 * Math.sin(this.phase);
      this.phase += 0.0627;
    }
    this.phase %= 2 * Math.PI;
    return true;
  }
});
