// The PNG decoder the web benchmarks read screenshots with; it lives in the
// end-to-end cases' lib/.
export { decodePng } from '../lib/png.js';
