// The page's sounds: the web has no system alert, so each is a short tone
// of its own, through an analyser on its way to the output. The output
// rests (is suspended) while no sound has been asked for a while.
'use strict';

(function (P) {
  const kBeepMs = 150;
  // The sounds' pitches: the alert first, as the seam numbers them.
  const kSoundHz = [880, 440, 660, 600, 990];
  // A running output wakes the page's audio thread every few milliseconds,
  // silent or not: in a show without beeps that cost the page more than
  // its dots. It rests after this long without a sound, and the next sound
  // wakes it; sounds closer together than this keep it running.
  const kRestAfterMs = 2000;

  function restLater(audio) {
    clearTimeout(audio.restTimer);
    audio.restTimer = setTimeout(() => {
      if (audio.playing) return restLater(audio);
      if (audio.context.state !== 'running') return;
      audio.resting = true;
      audio.context.suspend().catch(() => {});
    }, kRestAfterMs);
  }

  // Resumes an output that rests, once: every sound asked meanwhile waits for it.
  function wake(audio) {
    if (!audio.waking) {
      audio.resting = false;
      audio.waking = audio.context.resume().finally(() => { audio.waking = null; });
      audio.waking.catch(() => {});
    }
    return audio.waking;
  }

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
        P.audio = {context, analyser, playing: null, resting: false, waking: null, restTimer: 0};
      }
      if (P.audio.context.state === 'suspended') wake(P.audio);
      restLater(P.audio);
    } catch (err) {
      console.error('velmora page: no audio: ' + err);
    }
  }
  document.addEventListener('mousedown', wakeAudio, true);
  document.addEventListener('keydown', wakeAudio, true);

  function beep(sound) {
    const audio = P.audio;
    if (!audio) return;
    // Only an output the page itself put to rest is woken here: one the
    // browser holds suspended waits for the user's click or key.
    if (audio.resting || audio.waking) {
      wake(audio).then(() => play(audio, sound), () => {});
      return;
    }
    play(audio, sound);
  }

  function play(audio, sound) {
    if (audio.context.state !== 'running') return;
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
    restLater(audio);
  }

  function silence() {
    if (P.audio && P.audio.playing) P.audio.playing.stop();
  }

  Object.assign(P, {beep, silence});
})(VelmoraPage);
