export { webcrack } from 'webcrack';
