#pragma once
// How many files the process holds open: its descriptors on Linux (/proc/self/fd), its
// handles of disk files and folders on Windows. Only differences between two counts mean
// anything.
int OpenHandleCount();
