[playlist]
File1=audio/three.flac
Title1=Listed
Length1=3
File3=http://radio.example/stream
Title3=Stream
Length3=-1
File2=gone.mp3
Title2=Gone
Length2=200
Title4=Title of no file
NumberOfEntries=3
Version=2
