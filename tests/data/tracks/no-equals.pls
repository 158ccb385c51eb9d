[playlist]
File1=a.mp3
This line has no equals sign
