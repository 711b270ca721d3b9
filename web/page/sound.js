// The page's audio: plays the game's clips from audio/<clip id>.wav. Browsers let a page sound only
// after the player touched it, so the files are fetched at once but decoded and played from the
// first touch or click on; a loop asked for before then (the music) starts with that first touch,
// unless it was stopped meanwhile (its switch turned off).
"use strict";

var IdleAudio = {
  context: null,
  voices: new Map(),   // voice id -> { node, gain }
  waiting: new Map(),  // loops asked for before the first touch: voice id -> arguments
  files: new Map(),    // clip id -> Promise of the file's bytes
  buffers: new Map(),  // clip id -> Promise of the decoded AudioBuffer
  played: [],          // what was asked to play (clip ids), for the page's tests
  LATE_SECONDS: 0.25,  // a one-shot decoded later than this after it was asked for is dropped

  fetchClip: function (clip) {
    if (!this.files.has(clip))
      this.files.set(clip, fetch("audio/" + encodeURIComponent(clip) + ".wav")
        .then(function (r) { return r.ok ? r.arrayBuffer() : null; })
        .catch(function () { return null; }));
    return this.files.get(clip);
  },

  buffer: function (clip) {
    var ctx = this.context;
    if (!this.buffers.has(clip))
      this.buffers.set(clip, this.fetchClip(clip).then(function (bytes) {
        if (!bytes) return null;
        // Safari's older decodeAudioData takes callbacks only.
        return new Promise(function (resolve) { ctx.decodeAudioData(bytes.slice(0), resolve, function () { resolve(null); }); });
      }));
    return this.buffers.get(clip);
  },

  play: function (id, clip, seconds, loop, volume) {
    this.played.push(clip);
    var ctx = this.context;
    if (!ctx || ctx.state !== "running") {
      this.fetchClip(clip);
      if (loop) this.waiting.set(id, [id, clip, seconds, loop, volume]);
      return;
    }
    var asked = ctx.currentTime, self = this;
    var gain = ctx.createGain();
    gain.gain.value = Math.max(0, Math.min(volume, 1));
    gain.connect(ctx.destination);
    var voice = { node: null, gain: gain, stopped: false };
    this.voices.set(id, voice);
    this.buffer(clip).then(function (buffer) {
      if (!buffer || voice.stopped || (!loop && ctx.currentTime - asked > self.LATE_SECONDS)) {
        self.voices.delete(id);
        return;
      }
      var node = ctx.createBufferSource();
      node.buffer = buffer;
      node.loop = !!loop;
      node.connect(gain);
      node.onended = function () { if (self.voices.get(id) === voice) self.voices.delete(id); };
      voice.node = node;
      node.start();
    });
  },

  stop: function (id) {
    this.waiting.delete(id);
    var voice = this.voices.get(id);
    if (!voice) return;
    voice.stopped = true;
    if (voice.node) voice.node.stop();
    this.voices.delete(id);
  },

  // What the tests read: the loops sounding now, by clip.
  sounding: function () {
    var out = [];
    this.voices.forEach(function (voice) { if (voice.node && voice.node.loop) out.push(voice.node.buffer.duration); });
    return out;
  },
};
window.IdleAudio = IdleAudio;

// Called on every touch and click: the first one makes the page's audio and starts waiting loops.
function unlockAudio() {
  var AudioContext = window.AudioContext || window.webkitAudioContext;
  if (!AudioContext) return;
  if (!IdleAudio.context) IdleAudio.context = new AudioContext();
  var ctx = IdleAudio.context;
  var startWaiting = function () {
    var waiting = Array.from(IdleAudio.waiting.values());
    IdleAudio.waiting.clear();
    waiting.forEach(function (args) { IdleAudio.play.apply(IdleAudio, args); });
  };
  if (ctx.state === "suspended") ctx.resume().then(startWaiting, function () {});
  else startWaiting();
}
