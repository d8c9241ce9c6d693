// The page's sounds: the web has no system alert, so each is a short tone
// of its own, through an analyser on its way to the output.
'use strict';

(function (P) {
  const kBeepMs = 150;
  // The sounds' pitches: the alert first, as the seam numbers them.
  const kSoundHz = [880, 440, 660, 600, 990];

  // The browser lets a page sound only after a click or key of the user's:
  // the first one makes the audio, and any later one wakes it again.
  function wakeAudio(e) {
    if (!e.isTrusted || P.ended) return;
    try {
      if (!P.audio) {
        const context = new AudioContext();
        const analyser = context.createAnalyser();
        analyser.fftSize = 2048;
        analyser.connect(context.destination);
        P.audio = {context, analyser, playing: null};
      }
      if (P.audio.context.state === 'suspended') P.audio.context.resume().catch(() => {});
    } catch (err) {
      console.error('velmora page: no audio: ' + err);
    }
  }
  document.addEventListener('mousedown', wakeAudio, true);
  document.addEventListener('keydown', wakeAudio, true);

  function beep(sound) {
    const audio = P.audio;
    if (!audio || audio.context.state !== 'running') return;
    const t = audio.context.currentTime;
    // A new beep cuts off one still sounding.
    if (audio.playing) audio.playing.stop(t);
    const osc = audio.context.createOscillator();
    osc.type = 'triangle';
    osc.frequency.value = kSoundHz[sound] || kSoundHz[0];
    const gain = audio.context.createGain();
    const len = kBeepMs / 1000;
    gain.gain.setValueAtTime(0, t);
    gain.gain.linearRampToValueAtTime(0.4, t + 0.005);
    gain.gain.setValueAtTime(0.4, t + len - 0.03);
    gain.gain.linearRampToValueAtTime(0, t + len);
    osc.connect(gain).connect(audio.analyser);
    osc.start(t);
    osc.stop(t + len);
    audio.playing = osc;
    osc.onended = () => { if (audio.playing === osc) audio.playing = null; gain.disconnect(); };
  }

  function silence() {
    if (P.audio && P.audio.playing) P.audio.playing.stop();
  }

  Object.assign(P, {beep, silence});
})(VelmoraPage);
