// What the build bundles of webcrack (npm) into one plain script.
export { webcrack } from 'webcrack';
