// Stands in for modules the bundled deobfuscator never uses here.
